#pragma once
// Decoding of the program's JPEG pictures with libjpeg. Corrupt or truncated
// data is reported as a failure; it never ends the process and never yields a
// half-grey picture.
#include <QByteArray>
#include <QImage>
#include <QString>

// Decodes Data into Image (RGB, 8 bits per channel). Answers false with the
// decoder's message in Error when the data is not a complete, valid JPEG image.
bool DecodeJPEG(const QByteArray& Data, QImage& Image, QString& Error);

// Reads and decodes the JPEG picture FileName (a file or a ":/" resource).
// Raises Exception naming the file when it cannot be read or decoded.
QImage LoadJPEG(const QString& FileName);
