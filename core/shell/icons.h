// The tool icon textures, made once at start from a colour picture and a mask picture.
#pragma once

#include <cstdint>

#include "platform/bmp.h"

// A new texture with the colour picture's red, green and blue and the mask's red as alpha, or 0
// when the colour picture cannot be had. Leaves the new texture bound.
uint32_t MakeIconTexture(const char* colourFile, const char* maskFile);

// The decoded picture of a file that can be opened, or nullptr; a missing file is silent.
RgbImage* LoadImageIfPresent(const char* fileName);

// Reads and decodes a picture; on failure tells the user in the "Error" box and gives nullptr.
RgbImage* LoadDibImage(const char* fileName);
