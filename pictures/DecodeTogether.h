#pragma once
// Decodes several opened picture files at once, two at a time where the
// machine has a second processor: the saver's first pictures and
// background arrive together at its start, and the start waits for the
// slowest of them instead of their sum.
#include <QImage>

#include <exception>
#include <vector>

#include "pictures/PictureFile.h"

// One file's result: its picture, or the error its decode raised.
struct DecodedPicture {
    QImage picture;
    std::exception_ptr failure;

    // The picture, or the decode's error raised again.
    const QImage& Get() const {
        if (failure) std::rethrow_exception(failure);
        return picture;
    }
};

// Reads, decodes and closes every file, each as DecodePictureFile does,
// and gives their results in the order of the files, failures included.
std::vector<DecodedPicture> DecodeTogether(std::vector<PictureFile>& files);
