#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

// 340 × 330 settings dialog: title band, plain body with group headings between the option rows.
QImage SettingsBackground();

// 360 × 200 about dialog and upgrade report: title band, product header, plain text area.
QImage AboutBackground();

// 360 × 200 download dialog: title band, groove around the progress bar, white figure area.
QImage DownloadBackground();

// 294 × 23 filled progress bar, kept beside the download dialog's background.
QImage DownloadBarPicture();

// Web popups: title band and a frame around the browser's rectangle.
QImage WebPopupBackground(QSize window, QRect rcBrowser);
