// Data files: loading by extension, drops, the command-line argument, line breaks,
// the zero byte, saving and printing the text, and files that cannot or should not be read
// whole.
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "ProgramRun.h"
#include "app/DataFiles.h"
#include "encoder/Geometry.h"

using namespace tavi;
using namespace tavi::testing;

namespace {

// Simulates dropping files on target: a drag-enter carrying the paths as local-file URLs, which
// the target must accept, then the drop with the same MIME data. sendEvent delivers both
// synchronously, so the file has been loaded when Drop returns. A failing QVERIFY here returns
// from Drop only; the test goes on but is marked failed.
void Drop(QWidget* target, const QStringList& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& p : paths) {
        urls << QUrl::fromLocalFile(p);
    }
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// The memo's content as DocumentDataBytes turns it into data, with line breaks as CR LF, so tests
// can compare it byte for byte with file contents.
QByteArray MemoBytes(ProgramRun& s) {
    return DocumentDataBytes(*s.form->Memo->document());
}

}  // namespace

class DataFilesTest : public QObject {
    Q_OBJECT

  private slots:
    // Only a final ".txt" in all lower or all upper case counts. Mixed case, a later suffix, no
    // suffix, or ".txt" on a folder name does not.
    void textFileNames() {
        QVERIFY(IsTextFileName("/x/a.txt"));
        QVERIFY(IsTextFileName("/x/a.TXT"));
        QVERIFY(IsTextFileName("/x/a.b.txt"));
        QVERIFY(!IsTextFileName("/x/a.Txt"));
        QVERIFY(!IsTextFileName("/x/a.txt.bin"));
        QVERIFY(!IsTextFileName("/x/a"));
        QVERIFY(!IsTextFileName("/x.txt/a"));
    }

    void lineBreaksAndTheZeroByte() {
        // LF, a lone CR and CR LF each become one CR LF. "\n\r" is two breaks, an LF and then a
        // CR, so it gives two CR LFs.
        QCOMPARE(NormalizeTextBytes("a\nb\rc\r\nd\n\re"), QByteArray("a\r\nb\r\nc\r\nd\r\n\r\ne"));
        // Everything from the first zero byte on is dropped, including the "def\n" after it.
        QCOMPARE(NormalizeTextBytes(QByteArray("abc\0def\n", 8)), QByteArray("abc"));
        // A lone CR at the very end still becomes a full CR LF, and empty input stays empty.
        QCOMPARE(NormalizeTextBytes("\r"), QByteArray("\r\n"));
        QCOMPARE(NormalizeTextBytes(""), QByteArray(""));
    }

    // By the rule in textFileNames, "a.TXT" loads as text and "a.Txt" as binary data.
    void dropTextAndBinaryByExtension() {
        ProgramRun s;
        s.Start();
        const QString text = s.Path("a.TXT");
        const QString binary = s.Path("a.Txt");
        WriteFile(text, "Hello\nWorld\n");
        WriteFile(binary, QByteArray("\x01\x02\x00\x03", 4));
        Drop(s.form.get(), {text});
        QCOMPARE(s.form->Memo->toPlainText(), QString("Hello\nWorld\n"));
        QVERIFY(!s.form->IsBinaryData());
        QCOMPARE(s.form->FileNameEdit->text(), text);
        // "Hello\nWorld\n" has 12 characters and 2 line breaks, so the status shows 12 + 2 = 14.
        QCOMPARE(s.form->MainFormStatusBarPanel->text(),
                 QString("Len: 14"));        // one byte more per line break
        Drop(s.form.get(), {binary, text});  // only the first is used
        QVERIFY(s.form->IsBinaryData());
        // In binary mode the memo shows this fixed text instead of the file's bytes.
        QCOMPARE(s.form->Memo->toPlainText(), QString("Encode Binary File."));
        QCOMPARE(s.form->FileNameEdit->text(), binary);
        QCOMPARE(s.form->MainFormStatusBarPanel->text(), QString("Len: 4"));
        // The last record handed to the view holds all four file bytes, including the zero byte.
        // Binary data is not cut at zero the way text is.
        const EncParameter& r = s.view.records.back();
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(r.Data.data()), r.DataLength),
                 QByteArray("\x01\x02\x00\x03", 4));
        // Editing the memo does not leave binary mode.
        s.SetMemo("typed");
        QVERIFY(s.form->IsBinaryData());
        // The length stays at the file's 4 bytes, not the 5 typed characters.
        QCOMPARE(s.form->MainFormStatusBarPanel->text(), QString("Len: 4"));
    }

    // An empty binary file is still accepted. Its length is 0, and the view keeps getting records
    // with valid 1, even after the memo is cleared.
    void emptyBinaryFileAndEmptyMemo() {
        ProgramRun s;
        s.Start();
        const QString empty = s.Path("empty.dat");
        WriteFile(empty, QByteArray());
        Drop(s.form.get(), {empty});
        QVERIFY(s.form->IsBinaryData());
        QCOMPARE(s.form->MainFormStatusBarPanel->text(), QString("Len: 0"));
        QCOMPARE(s.view.valid.back(), 1);
        s.form->Memo->clear();  // binary mode: the memo may be empty
        QCOMPARE(s.view.valid.back(), 1);
    }

    // In a .txt file the zero byte ends the text, as it does in NormalizeTextBytes: only "abc" is
    // loaded, so the length is 3.
    void zeroByteEndsTheText() {
        ProgramRun s;
        s.Start();
        const QString path = s.Path("z.txt");
        WriteFile(path, QByteArray("abc\0def", 7));
        Drop(s.form.get(), {path});
        QCOMPARE(s.form->Memo->toPlainText(), QString("abc"));
        QCOMPARE(s.form->MainFormStatusBarPanel->text(), QString("Len: 3"));
    }

    // The file's CR LF equals the memo's normalized form of "same\ntext". The memo is not
    // rewritten and the view gets no new record, but the file name still changes.
    void sameTextLeavesTheMemoAlone() {
        ProgramRun s;
        s.Start();
        s.SetMemo("same\ntext");
        const size_t before = s.view.records.size();
        const QString path = s.Path("same.txt");
        WriteFile(path, "same\r\ntext");
        // Queues the answer the next open-file dialog returns.
        s.platform.openFileAnswers.push_back(path);
        s.form->OpenTextFileMenu->trigger();
        QCOMPARE(s.view.records.size(), before);  // no change handler, no refresh
        QCOMPARE(s.form->FileNameEdit->text(), path);
    }

    void openAndSaveText() {
        ProgramRun s;
        s.Start();
        const QString lf = s.Path("lf.txt");
        // The LF and the lone CR each become CR LF: 13 characters grow to the 15 bytes checked
        // below.
        WriteFile(lf, "one\ntwo\rthree");
        s.platform.openFileAnswers.push_back(std::nullopt);  // cancelled: nothing changes
        s.form->OpenTextFileMenu->trigger();
        QCOMPARE(s.form->Memo->toPlainText(), QString());
        // The open dialog defaults to the "txt" suffix and lists the text filter first.
        QCOMPARE(s.platform.fileDialogs.back().options.defaultSuffix, QString("txt"));
        QVERIFY(s.platform.fileDialogs.back().options.filter.startsWith("Text File(*.txt)"));
        s.platform.openFileAnswers.push_back(lf);
        s.form->OpenTextFileMenu->trigger();
        QCOMPARE(MemoBytes(s), QByteArray("one\r\ntwo\r\nthree"));
        QCOMPARE(s.form->MainFormStatusBarPanel->text(), QString("Len: 15"));
        const QString saved = s.Path("saved.txt");
        s.platform.saveFileAnswers.push_back(saved);
        s.form->SaveTextFileMenu->trigger();
        // The save dialog starts at the file that was opened last.
        QCOMPARE(s.platform.fileDialogs.back().options.initialPath, lf);
        QCOMPARE(ReadFile(saved), QByteArray("one\r\ntwo\r\nthree"));
        QCOMPARE(s.form->FileNameEdit->text(), saved);
    }

    // In binary mode, Save Text writes the memo's fixed text, not the binary data, and binary mode
    // stays on. Opening a text file ends it.
    void binaryThenTextAndSaving() {
        ProgramRun s;
        s.Start();
        const QString bin = s.Path("data.bin");
        WriteFile(bin, "BIN");
        Drop(s.form.get(), {bin});
        QVERIFY(s.form->IsBinaryData());
        const QString saved = s.Path("placeholder.txt");
        s.platform.saveFileAnswers.push_back(saved);
        s.form->SaveTextFileMenu->trigger();  // saving does not leave binary mode
        QVERIFY(s.form->IsBinaryData());
        QCOMPARE(ReadFile(saved), QByteArray("Encode Binary File."));
        const QString text = s.Path("t.txt");
        WriteFile(text, "text");
        s.platform.openFileAnswers.push_back(text);
        s.form->OpenTextFileMenu->trigger();  // opening text does
        QVERIFY(!s.form->IsBinaryData());
        // "text" has 4 characters and no line breaks.
        QCOMPARE(s.form->MainFormStatusBarPanel->text(), QString("Len: 4"));
    }

    // Only the first command-line argument is loaded. At start-up the view is shown and receives a
    // valid record, and no message box appears.
    void commandLineArgument() {
        QTemporaryDir dir;
        const QString text = dir.filePath("arg.txt");
        WriteFile(text, "From the command line");
        ProgramRun::Options o;
        o.arguments = QStringList{text, "ignored"};
        ProgramRun s(o);
        s.Start();
        QCOMPARE(s.form->Memo->toPlainText(), QString("From the command line"));
        QCOMPARE(s.form->FileNameEdit->text(), text);
        QVERIFY(s.state.viewShown);
        QCOMPARE(s.view.valid.back(), 1);
        // "From the command line" has 21 characters and no line breaks.
        QCOMPARE(s.form->MainFormStatusBarPanel->text(), QString("Len: 21"));
        QVERIFY(s.Boxes().isEmpty());
    }

    // A missing file named on the command line gives one box that names it. Start-up stops before
    // the view is created, binary mode is not entered and the name field stays empty.
    void missingBinaryArgumentEndsTheStartUp() {
        ProgramRun::Options o;
        o.arguments = QStringList{"/nonexistent/folder/data.bin"};
        ProgramRun s(o);
        s.Start();
        QCOMPARE(s.Boxes().size(), 1);
        QVERIFY(s.Boxes()[0].contains("/nonexistent/folder/data.bin"));
        QCOMPARE(s.view.created, 0);  // no View, no Refresh
        QVERIFY(!s.state.viewShown);
        QVERIFY(!s.form->IsBinaryData());
        QCOMPARE(s.form->FileNameEdit->text(), QString());
    }

    // A folder named "folder.txt" passes the extension test but cannot be read. Each attempt,
    // dropped or opened, adds one box and leaves the memo as it was.
    void unreadableFilesChangeNothing() {
        ProgramRun s;
        s.Start();
        s.SetMemo("keep me");
        const QString folderTxt = s.Path("folder.txt");
        QDir().mkpath(folderTxt);
        s.platform.ClearLog();
        Drop(s.form.get(), {folderTxt});
        QCOMPARE(s.form->Memo->toPlainText(), QString("keep me"));
        QCOMPARE(s.Boxes().size(), 1);
        QVERIFY(s.Boxes()[0].contains(folderTxt));
        QCOMPARE(s.platform.Boxes()[0].caption, QString("Tavi code Encoder"));
        s.platform.openFileAnswers.push_back(folderTxt);
        s.form->OpenTextFileMenu->trigger();
        QCOMPARE(s.form->Memo->toPlainText(), QString("keep me"));
        QCOMPARE(s.Boxes().size(), 2);

        const QString bin = s.Path("good.bin");
        WriteFile(bin, "GOOD");
        Drop(s.form.get(), {bin});
        QVERIFY(s.form->IsBinaryData());
        const QString folderBin = s.Path("folder.bin");
        QDir().mkpath(folderBin);
        // A failed binary load keeps the 4 bytes loaded before, their file name and the
        // placeholder text.
        Drop(s.form.get(), {folderBin});  // not a regular file
        QCOMPARE(s.Boxes().size(), 3);
        QVERIFY(s.form->IsBinaryData());
        QCOMPARE(s.form->BinaryLength(), int64_t{4});
        QCOMPARE(s.form->FileNameEdit->text(), bin);
        QCOMPARE(s.form->Memo->toPlainText(), QString("Encode Binary File."));
        // LoadDroppedFile called directly with a path that does not exist: one more box, and the
        // earlier data stays.
        s.form->LoadDroppedFile(s.Path("missing.bin"), true);
        QCOMPARE(s.Boxes().size(), 4);
        QCOMPARE(s.form->BinaryLength(), int64_t{4});
    }

    // A text file one byte over kMaxTextFileSize is refused with one box, and the memo keeps its
    // text.
    void tooLargeTextFileIsNotLoaded() {
        ProgramRun s;
        s.Start();
        s.SetMemo("keep me");
        const QString big = s.Path("big.txt");
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(kMaxTextFileSize + 1));
        }
        Drop(s.form.get(), {big});
        QCOMPARE(s.form->Memo->toPlainText(), QString("keep me"));
        QCOMPARE(s.Boxes().size(), 1);
    }

    void hugeBinaryFileIsRefusedWithoutReadingIt() {
        ProgramRun s;
        s.Start();
        // The view is hidden and the size set by hand to 189 x 189 cells before the huge file is
        // tried.
        s.HideView();
        s.Manual();
        Type(s.form->XCellsEdit, "189");
        Type(s.form->YCellsEdit, "189");
        const QString huge = s.Path("huge.bin");
        // 10 x 1024 x 1024 x 1024 = 10737418240 bytes.
        const int64_t tenGigabytes = int64_t{10} * 1024 * 1024 * 1024;
        {
            QFile f(huge);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(tenGigabytes));  // sparse: takes no room
        }
        // The elapsed-time check further down allows less than 20 s for everything that follows,
        // so the 10 GiB file must never be read whole.
        QElapsedTimer timer;
        timer.start();
        BinaryData data;
        // ReadBinaryFile reports the file's full length but fills only kMaxDataLength + 1 bytes
        // plus kBinaryPadding. One byte past the limit is enough to see that the data is too long.
        QVERIFY(ReadBinaryFile(huge, data));
        QCOMPARE(data.length, tenGigabytes);
        QCOMPARE(data.buffer.size(), size_t(kMaxDataLength + 1 + kBinaryPadding));

        Drop(s.form.get(), {huge});
        QVERIFY(s.form->IsBinaryData());
        // BinaryLength is the file's real length, not the size of the buffer.
        QCOMPARE(s.form->BinaryLength(), tenGigabytes);
        s.platform.ClearLog();
        s.form->MakeImageTaviCodeMenu->trigger();
        // With the size set by hand, data over the limit gives this error box.
        QCOMPARE(s.Boxes(), QStringList{"C value is out of range (-19)"});
        QVERIFY(timer.elapsed() < 20000);

        // The same as any data that long.
        const QString longer = s.Path("longer.bin");
        // This file really contains kMaxDataLength + 100 bytes, so the error does not depend on
        // how much was read.
        WriteFile(longer, QByteArray(kMaxDataLength + 100, 'x'));
        Drop(s.form.get(), {longer});
        s.platform.ClearLog();
        s.form->MakeImageTaviCodeMenu->trigger();
        QCOMPARE(s.Boxes(), QStringList{"C value is out of range (-19)"});
        // And the automatic size reports it as too much data, as for any data that long.
        s.HideView();
        QTest::mouseClick(s.form->AutoCBox, Qt::LeftButton, {}, QPoint(5, 5));
        s.platform.ClearLog();
        s.form->MakeImageTaviCodeMenu->trigger();
        QCOMPARE(s.Boxes(), QStringList{"Too much data (-41)"});
        // The huge file gives the same -41 as the shorter over-long file: the refusal depends only
        // on the length.
        Drop(s.form.get(), {huge});
        s.platform.ClearLog();
        s.form->MakeImageTaviCodeMenu->trigger();
        QCOMPARE(s.Boxes(), QStringList{"Too much data (-41)"});
    }

    void printTextFortyLinesAPage() {
        ProgramRun s;
        s.Start();
        s.HideView();
        s.form->PrintTextFileMenu->trigger();  // empty memo: no dialog
        QCOMPARE(s.platform.printDialogs, 0);
        QStringList lines;
        for (int i = 1; i <= 41; ++i) {
            lines << QString("line %1").arg(i);
        }
        s.SetMemo(lines.join('\n'));
        // No print-dialog answer is queued, so the dialog is shown but no job is made.
        s.form->PrintTextFileMenu->trigger();  // cancelled
        QCOMPARE(s.platform.printDialogs, 1);
        QVERIFY(s.platform.printJobs.empty());
        // Queuing true accepts the next print dialog.
        s.platform.printDialogAnswers.push_back(true);
        s.form->PrintTextFileMenu->trigger();
        QCOMPARE(s.platform.printJobs.size(), size_t{1});
        const RecordedPrintJob& job = s.platform.printJobs[0];
        QVERIFY(job.ended);
        // 41 lines fill page one with 40 lines and put 1 on page two.
        QCOMPARE(job.pages.size(), size_t{2});
        QCOMPARE(job.pages[0].texts.size(), size_t{40});
        QCOMPARE(job.pages[1].texts.size(), size_t{1});
        QCOMPARE(job.pages[0].texts[0].text, QString("line 1"));
        QCOMPARE(job.pages[0].texts[39].text, QString("line 40"));
        QCOMPARE(job.pages[1].texts[0].text, QString("line 41"));
        // h is the height of one line: the printer's height in dots divided by the 40 lines of a
        // page.
        const int h = s.platform.printerMetrics.heightDots / 40;
        const double top = job.pages[0].texts[0].position.y();
        QCOMPARE(job.pages[1].texts[0].position.y(), top);  // at the top of the second page
        QCOMPARE(job.pages[0].texts[0].position.x(), 0.0);
        QCOMPARE(job.pages[0].texts[39].position.y() - top, 39.0 * h);
        QVERIFY(top > 0 && top < h);  // the first line's top at the top edge

        // Exactly 40 lines fit on one page.
        lines.removeLast();
        s.SetMemo(lines.join('\n'));
        s.platform.printDialogAnswers.push_back(true);
        s.form->PrintTextFileMenu->trigger();
        QCOMPARE(s.platform.printJobs[1].pages.size(), size_t{1});

        // 40 lines, the last ended by its line break: still one page (the break starts no
        // line of its own); an empty line before it is a line.
        s.SetMemo(lines.join('\n') + '\n');
        s.platform.printDialogAnswers.push_back(true);
        s.form->PrintTextFileMenu->trigger();
        QCOMPARE(s.platform.printJobs[2].pages.size(), size_t{1});
        QCOMPARE(s.platform.printJobs[2].pages[0].texts.size(), size_t{40});
        lines.removeLast();
        s.SetMemo(lines.join('\n') + "\n\n");
        s.platform.printDialogAnswers.push_back(true);
        s.form->PrintTextFileMenu->trigger();
        QCOMPARE(s.platform.printJobs[3].pages.size(), size_t{1});
    }

    void memoKeepsTheCharactersAsTyped() {
        // A no-break space and a line separator are data like any other character: the symbol
        // and Save Text carry them as they are, only the memo's line breaks become CR LF.
        ProgramRun s;
        s.Start();
        const QString text = QString::fromUtf8("a\u00A0b\u2028c\nd\te");
        // The literal is split so that a hex escape cannot take in the letter after it, since b
        // and c are hex digits. C2 A0 and E2 80 A8 are the UTF-8 forms of U+00A0 and U+2028.
        const QByteArray bytes(
            "a\xC2\xA0"
            "b\xE2\x80\xA8"
            "c\r\nd\te");
        s.SetMemo(text);
        const EncParameter& r = s.view.records.back();
        // The record holds the UTF-8 bytes: the tab is kept and only LF becomes CR LF.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(r.Data.data()), r.DataLength), bytes);
        const QString saved = s.Path("kept.txt");
        s.platform.saveFileAnswers.push_back(saved);
        s.form->SaveTextFileMenu->trigger();
        QCOMPARE(ReadFile(saved), bytes);
        // Loaded back, the same bytes.
        s.SetMemo("other");
        s.platform.openFileAnswers.push_back(saved);
        s.form->OpenTextFileMenu->trigger();
        QVERIFY(!s.form->IsBinaryData());
        // Loaded back, the file stays in text mode and gives the same bytes.
        QCOMPARE(MemoBytes(s), bytes);
    }

    // Bytes that are not valid UTF-8 (Latin-1, Shift-JIS) and text with U+2029 each load as binary
    // data of their exact length. A note goes in the message panel and no box appears.
    void textFilesTheMemoCannotHoldLoadAsTheirBytes() {
        struct Case {
            const char* name;
            QByteArray bytes;
        };
        const Case cases[] = {
            {"latin1.txt", QByteArray("caf\xE9")},
            {"shift-jis.txt", QByteArray("\x93\xFA\x96\x7B\x8C\xEA\r\n")},
            {"paragraph.txt", QByteArray("one\xE2\x80\xA9two")},  // U+2029
        };
        for (const Case& c : cases) {
            ProgramRun s;
            s.Start();
            const QString path = s.Path(c.name);
            WriteFile(path, c.bytes);
            s.platform.openFileAnswers.push_back(path);
            s.form->OpenTextFileMenu->trigger();
            QVERIFY2(s.form->IsBinaryData(), c.name);
            QCOMPARE(s.form->BinaryLength(), int64_t(c.bytes.size()));
            const EncParameter& r = s.view.records.back();
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(r.Data.data()), r.DataLength),
                     c.bytes);
            QVERIFY2(s.form->MessagePanel->text().startsWith("Loaded as binary data"),
                     qPrintable(s.form->MessagePanel->text()));
            QVERIFY(s.platform.Boxes().empty());
            // Save Text offers no name, so accepting cannot replace the file.
            s.platform.saveFileAnswers.push_back(std::nullopt);
            s.form->SaveTextFileMenu->trigger();
            // The save dialog offers only the file's folder, and after Cancel the file still holds
            // its original bytes.
            QCOMPARE(s.platform.fileDialogs.back().options.initialPath,
                     QFileInfo(path).absolutePath());
            QCOMPARE(ReadFile(path), c.bytes);
        }
        // Dropped or named at start: the same.
        ProgramRun::Options o;
        // probe only supplies a path, so the file exists before s is built with it as its
        // argument.
        ProgramRun probe;
        const QString latin1 = probe.Path("start.txt");
        WriteFile(latin1, "caf\xE9");
        o.arguments = QStringList{latin1};
        ProgramRun s(o);
        s.Start();
        QVERIFY(s.form->IsBinaryData());
        // "caf\xE9" is 4 bytes, loaded as binary data.
        QCOMPARE(s.form->MainFormStatusBarPanel->text(), QString("Len: 4"));
    }

    // A UTF-8 byte order mark is kept as data: 3 mark bytes + 5 letters + CR LF = 10.
    void byteOrderMarkIsKept() {
        ProgramRun s;
        s.Start();
        const QString path = s.Path("bom.txt");
        WriteFile(path, "\xEF\xBB\xBFHello\n");
        Drop(s.form.get(), {path});
        QVERIFY(!s.form->IsBinaryData());
        QCOMPARE(MemoBytes(s), QByteArray("\xEF\xBB\xBFHello\r\n"));
        QCOMPARE(s.form->MainFormStatusBarPanel->text(), QString("Len: 10"));
    }

    // In binary mode Save Text offers the data file's folder, not its name. Accepting cannot
    // overwrite the binary file, which keeps "BIN".
    void saveTextInBinaryModeOffersNoName() {
        ProgramRun s;
        s.Start();
        const QString bin = s.Path("data.bin");
        WriteFile(bin, "BIN");
        Drop(s.form.get(), {bin});
        s.platform.saveFileAnswers.push_back(std::nullopt);
        s.form->SaveTextFileMenu->trigger();
        const QString offered = s.platform.fileDialogs.back().options.initialPath;
        QCOMPARE(offered, QFileInfo(bin).absolutePath());
        QVERIFY(QFileInfo(offered).isDir());
        QCOMPARE(ReadFile(bin), QByteArray("BIN"));
    }
};

// Builds the application object and runs every private slot of DataFilesTest as a test function.
QTEST_MAIN(DataFilesTest)
#include "DataFilesTest.moc"
