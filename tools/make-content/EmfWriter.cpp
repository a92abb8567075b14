/*
 * Builds an EMF file in one growing byte buffer. The constructor writes the header first, so its
 * fields sit at their struct offsets from the buffer's start. Add and AddBytes append and count
 * further records, and Finish patches in the totals that were unknown at the start. Finish comes
 * last and once, since each call appends another end record.
 */
#include "tools/make-content/EmfWriter.h"

#include <uemf.h>

#include <cmath>
#include <cstddef>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "system/LittleEndian.h"

namespace {

// The reference device: 960 pixels on 254 mm, 96 pixels per inch.
constexpr int DevicePixels = 960;
constexpr int DeviceMillimetres = 254;

void Put32(std::vector<unsigned char>& bytes, size_t at, uint32_t value) {
    const std::string encoded = EncodeLittleEndian(value);
    std::copy(encoded.begin(), encoded.end(), bytes.begin() + std::ptrdiff_t(at));
}

}  // namespace

EmfWriter::EmfWriter(int width, int height) {
    // The frame is in hundredths of a millimetre.
    const auto hundredths = [](int pixels) {
        // 320 pixels give 320 * 100 * 254 / 960 = 8466.7, rounded to 8467.
        return int32_t(std::lround(pixels * 100.0 * DeviceMillimetres / DevicePixels));
    };
    const U_RECTL bounds{0, 0, width - 1, height - 1};
    const U_RECTL frame{0, 0, hundredths(width), hundredths(height)};
    Add(U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, U_SIZEL{DevicePixels, DevicePixels},
                        U_SIZEL{DeviceMillimetres, DeviceMillimetres}, 0));
}

void EmfWriter::Add(char* record) {
    if (record == nullptr) return;
    // An EMF record holds its own length in bytes 4 to 7.
    const uint32_t size = DecodeLittleEndian(std::string_view(record + 4, 4));
    bytes_.insert(bytes_.end(), record, record + size);
    ++records_;
    std::free(record);
}

void EmfWriter::AddBytes(const std::vector<unsigned char>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    ++records_;
}

std::vector<unsigned char> EmfWriter::Finish() {
    // The end record: no palette entries, then its own size once more.
    std::vector<unsigned char> end(20, 0);
    Put32(end, 0, U_EMR_EOF);
    Put32(end, 4, 20);
    Put32(end, 12, 16);
    Put32(end, 16, 20);
    AddBytes(end);
    // The end record must already be in the buffer, so that both totals include it.
    Put32(bytes_, offsetof(U_EMRHEADER, nBytes), uint32_t(bytes_.size()));
    Put32(bytes_, offsetof(U_EMRHEADER, nRecords), records_);
    // Slot 0 counts too: after three NewObject calls this is 4.
    const std::string handles = EncodeLittleEndian(nextObject_, 2);
    std::copy(handles.begin(), handles.end(), bytes_.begin() + offsetof(U_EMRHEADER, nHandles));
    return bytes_;
}
