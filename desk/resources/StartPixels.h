#pragma once

#include <QtGlobal>

#include <span>

// A skin picture compiled in ready to draw: premultiplied ARGB32, rows of four bytes a pixel.
struct CSkinPixels {
    int m_nId;
    int m_nWidth;
    int m_nHeight;
    const uchar* m_pPixels;
};

// The pictures the main window shows when it opens (library jovra_start_pixels, made by the
// build from their PNGs).
std::span<const CSkinPixels> StartPixels();
