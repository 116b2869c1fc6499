// The tool icon textures, made once at start from a colour picture and a mask picture.
#pragma once

#include <cstdint>

// A new texture with the colour picture's red, green and blue and the mask's red as alpha, or 0
// when the colour picture cannot be had. Leaves the new texture bound.
uint32_t MakeIconTexture(const char* colourFile, const char* maskFile);
