#pragma once

#include <QImage>
#include <QRect>

#include <array>

// One numbered picture of the skin; nFrameWidth is 0 for a single picture, else the width of each
// of its four frames side by side.
struct SkinPicture {
    int nId;
    int nWidth;
    int nHeight;
    int nFrameWidth;
};

inline constexpr std::array<SkinPicture, 30> kSkinPictures{{
    {128, 64, 64, 0},    {129, 310, 528, 0},  {130, 72, 18, 18},   {131, 72, 18, 18},
    {132, 408, 36, 102}, {133, 408, 36, 102}, {134, 408, 36, 102}, {137, 88, 22, 22},
    {138, 176, 17, 44},  {139, 176, 18, 44},  {140, 176, 44, 44},  {148, 575, 438, 0},
    {151, 340, 330, 0},  {152, 240, 20, 60},  {153, 240, 20, 60},  {154, 72, 18, 18},
    {156, 294, 23, 0},   {157, 360, 200, 0},  {158, 288, 20, 72},  {162, 64, 64, 0},
    {165, 1017, 730, 0}, {166, 360, 200, 0},  {168, 96, 24, 24},   {169, 96, 24, 24},
    {170, 96, 24, 24},   {171, 96, 24, 24},   {172, 96, 24, 24},   {174, 10, 12, 0},
    {175, 272, 17, 68},  {178, 72, 18, 18},
}};

inline QImage StripFrame(const QImage& strip, int nFrame, int nFrameWidth) {
    return strip.copy(QRect(nFrame * nFrameWidth, 0, nFrameWidth, strip.height()))
        .convertToFormat(QImage::Format_ARGB32);
}
