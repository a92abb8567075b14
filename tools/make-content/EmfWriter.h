#pragma once
// Writes enhanced metafiles in memory, record by record, with libUEMF's
// record makers. The content maker draws its sample .emf with it; tests
// and benchmarks make their metafiles with it too.
#include <cstddef>
#include <cstdint>
#include <vector>

class EmfWriter {
public:
    // A picture of `width` x `height` pixels on a 96 dpi reference device.
    EmfWriter(int width, int height);

    // Appends a record made by one of libUEMF's U_EMR..._set functions and
    // frees it.
    void Add(char* record);

    // Appends bytes as they are, for records libUEMF does not make.
    void AddBytes(const std::vector<unsigned char>& bytes);

    // Takes the next slot of the object table for an object to create.
    uint32_t NewObject() { return nextObject_++; }

    // Appends the end record, fills in the header's totals and returns the file.
    std::vector<unsigned char> Finish();

private:
    std::vector<unsigned char> bytes_;
    uint32_t records_ = 0;
    uint32_t nextObject_ = 1;  // slot 0 stands for the metafile itself
};
