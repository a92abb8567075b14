/*
 * Builds a Windows metafile in memory. The constructor writes an optional placeable header and a
 * standard header with its totals left at zero, Add and AddBytes append records, and Finish adds
 * the end record and fills in the totals. Call Finish once, after the last record, since a second
 * call would append another end record.
 */
#include "tools/make-content/WmfWriter.h"

#include <uwmf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "system/LittleEndian.h"

namespace {

constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr size_t HeaderBytes = 18;

void Put16(std::vector<unsigned char>& bytes, size_t at, uint16_t value) {
    const std::string encoded = EncodeLittleEndian(value, 2);
    std::copy(encoded.begin(), encoded.end(), bytes.begin() + std::ptrdiff_t(at));
}
void Put32(std::vector<unsigned char>& bytes, size_t at, uint32_t value) {
    const std::string encoded = EncodeLittleEndian(value);
    std::copy(encoded.begin(), encoded.end(), bytes.begin() + std::ptrdiff_t(at));
}

}  // namespace

WmfWriter::WmfWriter(int width, int height, int unitsPerInch) {
    if (unitsPerInch > 0) {
        bytes_.assign(22, 0);
        Put32(bytes_, 0, PlaceableKey);
        Put16(bytes_, 10, uint16_t(width));  // the box: left, top, right, bottom
        Put16(bytes_, 12, uint16_t(height));
        Put16(bytes_, 14, uint16_t(unitsPerInch));
        uint16_t checksum = 0;  // the exclusive-or of the ten words before it
        for (size_t i = 0; i < 20; i += 2) checksum ^= uint16_t(bytes_[i] | (bytes_[i + 1] << 8));
        Put16(bytes_, 20, checksum);
    }
    // 22 after a placeable header, otherwise 0. Finish uses it to find the fields it fills in.
    headerAt_ = bytes_.size();
    bytes_.resize(headerAt_ + HeaderBytes, 0);
    Put16(bytes_, headerAt_, 2);           // a disk metafile
    Put16(bytes_, headerAt_ + 2, 9);       // the header's size in words
    Put16(bytes_, headerAt_ + 4, 0x0300);  // the version with bitmaps
}

void WmfWriter::AddBytes(const std::vector<unsigned char>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    // Counted in 16-bit words, the unit the header uses for its largest record.
    if (bytes.size() / 2 > largest_) largest_ = uint32_t(bytes.size() / 2);
}

// Takes ownership of the record and releases it with free, so it must come from malloc and not be
// used afterwards. Its first four bytes give its length in words. Null is ignored.
void WmfWriter::Add(char* record) {
    if (record == nullptr) return;
    const uint32_t words = DecodeLittleEndian(std::string_view(record, 4));
    AddBytes(std::vector<unsigned char>(record, record + 2 * size_t(words)));
    std::free(record);
}

std::vector<unsigned char> WmfWriter::Finish() {
    Add(U_WMREOF_set());
    // Leaves out the placeable header, which is not part of the metafile's own size.
    const size_t words = (bytes_.size() - headerAt_) / 2;
    // The total size is two unaligned words: low word first.
    Put16(bytes_, headerAt_ + 6, uint16_t(words & 0xffff));
    Put16(bytes_, headerAt_ + 8, uint16_t(words >> 16));
    Put16(bytes_, headerAt_ + 10, objects_);
    Put32(bytes_, headerAt_ + 12, largest_);
    return bytes_;
}
