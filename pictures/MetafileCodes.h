#pragma once
// The numbers a metafile's records give the device context's modes, its
// objects' styles and its operations, as the system that records metafiles
// numbers them. The canvas and the stock objects read them by these names;
// the players, which read the records with libUEMF, use libUEMF's names.
#include <cstdint>

namespace MetafileCode {

// Mapping modes.
constexpr uint32_t MapText = 1, MapLoMetric = 2, MapHiMetric = 3, MapLoEnglish = 4,
                   MapHiEnglish = 5, MapTwips = 6, MapIsotropic = 7, MapAnisotropic = 8;
// The ways a record changes the world transform.
constexpr uint32_t WorldIdentity = 1, WorldLeftMultiply = 2, WorldRightMultiply = 3, WorldSet = 4;
// Pen styles: the line in the low four bits, the end cap and the join above.
constexpr uint32_t PenLineMask = 0xF, PenNull = 5;
constexpr uint32_t PenCapMask = 0xF00, PenCapSquare = 0x100, PenCapFlat = 0x200;
constexpr uint32_t PenJoinMask = 0xF000, PenJoinBevel = 0x1000, PenJoinMiter = 0x2000;
// Brush styles and hatches.
constexpr uint32_t BrushSolid = 0, BrushNull = 1, BrushHatched = 2;
constexpr uint32_t HatchHorizontal = 0, HatchVertical = 1, HatchForwardDiagonal = 2,
                   HatchBackDiagonal = 3, HatchCross = 4, HatchDiagonalCross = 5;
// Background modes, polygon fill modes, arc directions.
constexpr uint32_t BkOpaque = 2;
constexpr uint32_t FillAlternate = 1, FillWinding = 2;
constexpr uint32_t ArcCounterClockwise = 1, ArcClockwise = 2;
// Text alignment and text output options.
constexpr uint32_t AlignLeftTop = 0, AlignUpdateCp = 1, AlignHorizontal = 6, AlignRight = 2,
                   AlignCentre = 6, AlignVertical = 24, AlignBottom = 8, AlignBaseline = 24;
constexpr uint32_t TextOpaque = 2, TextClipped = 4, TextGlyphIndices = 0x10;
// Region combination modes.
constexpr uint32_t RegionAnd = 1, RegionOr = 2, RegionXor = 3, RegionDiff = 4, RegionCopy = 5;
// Raster operations.
constexpr uint32_t RopSrcAnd = 0x008800C6, RopSrcPaint = 0x00EE0086, RopSrcInvert = 0x00660046,
                   RopNotSrcCopy = 0x00330008, RopBlackness = 0x00000042, RopWhiteness = 0x00FF0062,
                   RopDstInvert = 0x00550009, RopNoOp = 0x00AA0029;
// A font's weight where the record gives none.
constexpr int FontWeightNormal = 400;

}  // namespace MetafileCode
