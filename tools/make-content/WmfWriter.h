#pragma once
// Writes Windows metafiles in memory, record by record, with libUEMF's
// record makers: placeable ones with a bounding box, or plain ones whose
// size is the window extent they set.
#include <cstddef>
#include <cstdint>
#include <vector>

class WmfWriter {
public:
    // A placeable metafile with its bounding box (0, 0)-(width, height) in
    // units of `unitsPerInch`; or, with `unitsPerInch` 0, a plain one.
    WmfWriter(int width, int height, int unitsPerInch);

    // Appends a record made by one of libUEMF's U_WMR..._set functions and
    // frees it.
    void Add(char* record);

    // Appends bytes as they are, for records libUEMF does not make.
    void AddBytes(const std::vector<unsigned char>& bytes);

    // Counts one more object in the header's object table size.
    void NewObject() { ++objects_; }

    // Appends the end record, fills in the header and returns the file.
    std::vector<unsigned char> Finish();

private:
    std::vector<unsigned char> bytes_;
    size_t headerAt_ = 0;  // where the header record begins
    uint16_t objects_ = 0;
    uint32_t largest_ = 0;  // the largest record, in 16-bit words
};
