// Public header of the encoder library.
#pragma once

#include "encoder/Cipher.h"
#include "encoder/Encoder.h"
#include "encoder/Encparam.h"
#include "encoder/Geometry.h"
#include "encoder/Sizing.h"
