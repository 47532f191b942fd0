#pragma once

// File names cross between Qt and the model as the file system's own bytes (UTF-8 here),
// not as Latin-1 text: a folder called "Büro" must reach fopen() as the bytes it has on disk.

#include <QString>

#include <string>

QString fileNameFromBytes(const std::string &bytes);
std::string fileNameToBytes(const QString &fileName);
// A file name as the programs' own 8-bit text, for messages: decoded from the file system's
// bytes, so "missing-\xc3\xbc" reads "missing-\xfc" (characters beyond Latin-1 become '?').
std::string fileNameText(const std::string &bytes);
