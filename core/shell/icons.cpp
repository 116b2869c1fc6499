#include "shell/icons.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

#include "bmp/bmp.h"
#include "platform/message_box.h"

namespace {

// Reads and decodes a picture; on failure tells the user in the "Error" box and gives nullptr.
RgbImage* LoadDibImage(const char* fileName) {
    DibError error = DibError::None;
    RgbImage* image = ReadDibFile(fileName, &error);
    if (image == nullptr) {
        char text[512];
        DibErrorText(error, fileName, text, sizeof text);
        ShowMessageBox("Error", text);
    }
    return image;
}

// The decoded picture of a file that can be opened, or nullptr; a missing file is silent.
RgbImage* LoadImageIfPresent(const char* fileName) {
    if (fileName == nullptr) return nullptr;
    FILE* file = fopen(fileName, "r");
    if (file == nullptr) return nullptr;
    fclose(file);
    return LoadDibImage(fileName);
}

}  // namespace

uint32_t MakeIconTexture(const char* colourFile, const char* maskFile) {
    RgbImage* colour = LoadImageIfPresent(colourFile);
    RgbImage* mask = LoadImageIfPresent(maskFile);
    GLuint name = 0;
    if (colour != nullptr) {
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        const size_t pixelCount = static_cast<size_t>(colour->width) * colour->height;
        // A mask that is missing or smaller than the colour picture has no pixel for part of the
        // icon; the icon is opaque there rather than reading past the mask.
        const size_t maskPixels =
            mask != nullptr ? static_cast<size_t>(mask->width) * mask->height : 0;
        auto* block = static_cast<unsigned char*>(malloc(pixelCount * 4));
        if (block != nullptr) {
            for (size_t j = 0; j < pixelCount; ++j) {
                block[4 * j] = colour->pixels[3 * j];
                block[4 * j + 1] = colour->pixels[3 * j + 1];
                block[4 * j + 2] = colour->pixels[3 * j + 2];
                block[4 * j + 3] = j < maskPixels ? mask->pixels[3 * j] : 255;
            }
            glTexImage2D(GL_TEXTURE_2D, 0, 4, colour->width, colour->height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, block);
            free(block);
        }
        FreeRgbImage(colour);
    }
    FreeRgbImage(mask);
    return name;
}
