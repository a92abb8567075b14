#pragma once
// Draws the sample metafiles: clip art in the style of the band's fan
// sites, a sun of rays behind a star with a banner reading "The Nirra".
// Every build writes the same bytes.
#include <vector>

// An enhanced metafile (.emf) of `width` x `height` pixels.
std::vector<unsigned char> DrawEmfPicture(int width, int height);

// A placeable Windows metafile (.wmf) of `width` x `height` pixels.
std::vector<unsigned char> DrawWmfPicture(int width, int height);
