#!/usr/bin/env bash
# A CUPS print server with a PDF queue, for the tests that print for real.
#
#   tools/cups.sh start    starts cupsd (unless one is running) and adds the queues TaviPDF and
#                          TaviPDF600 (the same driver printing at 600 dpi only); prints
#                          "queue=TaviPDF", "queue2=TaviPDF600" and
#                          "output=<folder the PDF files land in>"
#   tools/cups.sh stop     removes the queue and stops cupsd, if this script added / started them
#   tools/cups.sh status   prints the same lines as start when the queue is ready, else fails
#
# Needs root and the Debian packages cups, cups-client and printer-driver-cups-pdf
# (tools/deps.sh). Exits with 2 and a reason on standard error when the server cannot run.
set -euo pipefail

queue=TaviPDF
queue2=TaviPDF600
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
state=${TAVI_CUPS_STATE:-/tmp/tavi-cups}

fail() {
  echo "cups.sh: $*" >&2
  exit 2
}

scheduler_running() { lpstat -r 2>/dev/null | grep -q "is running"; }
queue_ready() {
  lpstat -p "$queue" 2>/dev/null | grep -q "enabled" &&
    lpstat -p "$queue2" 2>/dev/null | grep -q "enabled"
}

# The folder cups-pdf writes into for jobs of the user running this script.
output_folder() {
  local out home
  out=$(awk '$1 == "Out" { print $2 }' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
  out=${out:-'${HOME}/PDF'}
  home=$(getent passwd "$(id -un)" | cut -d: -f6)
  out=${out//'${HOME}'/$home}
  echo "${out//'${USER}'/$(id -un)}"
}

report() {
  echo "queue=$queue"
  echo "queue2=$queue2"
  echo "output=$(output_folder)"
}

start() {
  [ "$(id -u)" -eq 0 ] || fail "cupsd must be started as root"
  command -v cupsd >/dev/null 2>&1 || [ -x /usr/sbin/cupsd ] || fail "cupsd is not installed"
  command -v lpadmin >/dev/null 2>&1 || fail "lpadmin is not installed (cups-client)"
  [ -f "$ppd" ] || fail "the cups-pdf driver is not installed ($ppd)"
  mkdir -p "$state"
  if ! scheduler_running; then
    local cupsd
    cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
    setsid "$cupsd" -f >"$state/cupsd.log" 2>&1 </dev/null &
    echo $! >"$state/cupsd.pid"
    for _ in $(seq 1 100); do
      scheduler_running && break
      kill -0 "$(cat "$state/cupsd.pid")" 2>/dev/null || fail "cupsd exited: $(tail -n 3 "$state/cupsd.log")"
      sleep 0.1
    done
    scheduler_running || fail "cupsd did not answer within 10 seconds"
  fi
  if ! lpstat -p "$queue" >/dev/null 2>&1; then
    lpadmin -p "$queue" -E -v cups-pdf:/ -P "$ppd" 2>"$state/lpadmin.log" ||
      fail "lpadmin could not add $queue: $(cat "$state/lpadmin.log")"
    touch "$state/queue-added"
  fi
  if ! lpstat -p "$queue2" >/dev/null 2>&1; then
    # The same driver with one resolution, 600 dpi: a printer of another resolution.
    sed -e 's/^\*DefaultResolution: .*/*DefaultResolution: 600dpi/' \
      -e '/^\*Resolution [0-9]*dpi/{/^\*Resolution 600dpi/!d}' "$ppd" >"$state/TaviPDF600.ppd"
    lpadmin -p "$queue2" -E -v cups-pdf:/ -P "$state/TaviPDF600.ppd" 2>"$state/lpadmin.log" ||
      fail "lpadmin could not add $queue2: $(cat "$state/lpadmin.log")"
    touch "$state/queue2-added"
  fi
  for q in "$queue" "$queue2"; do
    cupsenable "$q" 2>/dev/null || true
    cupsaccept "$q" 2>/dev/null || true
  done
  for _ in $(seq 1 100); do
    queue_ready && break
    sleep 0.1
  done
  queue_ready || fail "the queues $queue and $queue2 did not become ready"
  mkdir -p "$(output_folder)"
  report
}

stop() {
  if [ -f "$state/queue2-added" ]; then
    scheduler_running && lpadmin -x "$queue2" 2>/dev/null || true
    rm -f "$state/queue2-added"
  fi
  if [ -f "$state/queue-added" ]; then
    scheduler_running && lpadmin -x "$queue" 2>/dev/null || true
    rm -f "$state/queue-added"
  fi
  if [ -f "$state/cupsd.pid" ]; then
    local pid
    pid=$(cat "$state/cupsd.pid")
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid"
      for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$state/cupsd.pid"
  fi
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  status)
    queue_ready || fail "the queues $queue and $queue2 are not ready"
    report
    ;;
  *)
    echo "usage: $0 start|stop|status" >&2
    exit 64
    ;;
esac
