// SPDX-License-Identifier: MIT
#include "QtText.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <array>

#include <dirent.h>
#include <vector>

namespace {

// Code points of the bytes 0x80..0x9F; the rest of Windows-1252 is Latin-1.
// Unassigned bytes map to the C1 control with the same number, so every byte round-trips.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QString ToQString(const AnsiString& text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        out.append(QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : static_cast<char16_t>(b)));
    }
    return out;
}

AnsiString FromQString(const QString& text) {
    AnsiString out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar qc : text) {
        const char16_t u = qc.unicode();
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            out += static_cast<char>(u);
            continue;
        }
        char mapped = '?';
        for (std::size_t i = 0; i < kHigh.size(); ++i)
            if (kHigh[i] == u) mapped = static_cast<char>(0x80 + i);
        out += mapped;
    }
    return out;
}

namespace {

struct RememberedName {
    AnsiString text;
    QByteArray native;
};

// The last few names whose text does not lead back to their bytes, newest last.
std::vector<RememberedName>& Remembered() {
    static std::vector<RememberedName> names;
    return names;
}
constexpr std::size_t kRememberedNames = 32;

bool IsPathPrefix(const AnsiString& prefix, const AnsiString& name) {
    return name.compare(0, prefix.size(), prefix) == 0 &&
           (name.size() == prefix.size() || prefix.back() == '/' || name[prefix.size()] == '/');
}

void Remember(const AnsiString& text, const QByteArray& native) {
    auto& names = Remembered();
    std::erase_if(names, [&](const RememberedName& n) { return n.text == text; });
    if (names.size() == kRememberedNames) names.erase(names.begin());
    names.push_back({text, native});
}

bool IsUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(bytes);
    return !decoder.hasError();
}

// One part of a path: UTF-8 bytes as their text, other bytes as the Windows-1252 text they are.
AnsiString PartText(const QByteArray& part) {
    if (IsUtf8(part)) return FromQString(QString::fromUtf8(part));
    return AnsiString(part.constData(), static_cast<std::size_t>(part.size()));
}

// The bytes of the path Qt decoded as `path`, found by listing each folder whose entry Qt could
// not decode; empty when no entry matches.
QByteArray UndecodedBytes(const QString& path) {
    QByteArray resolved;
    const QStringList parts = path.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) resolved += '/';
        const QString& part = parts[i];
        if (!part.contains(QChar(QChar::ReplacementCharacter))) {
            resolved += QFile::encodeName(part);
            continue;
        }
        DIR* dir = opendir(resolved.isEmpty() ? "/" : resolved.constData());
        if (dir == nullptr) return {};
        QByteArray found;
        while (const dirent* entry = readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (QFile::decodeName(name) == part) {
                found = name;
                break;
            }
        }
        closedir(dir);
        if (found.isEmpty()) return {};
        resolved += found;
    }
    return resolved;
}

}  // namespace

AnsiString FileNameFromNativeBytes(const QByteArray& path) {
    AnsiString text;
    const QList<QByteArray> parts = path.split('/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) text += '/';
        text += PartText(parts[i]);
    }
    if (QFile::encodeName(ToQString(text)) != path) {
        // The folder too: the program builds paths below its own folder.
        const qsizetype slash = path.lastIndexOf('/');
        if (slash > 0) {
            const QByteArray folder = path.left(slash);
            const AnsiString folderText = text.substr(0, text.find_last_of('/'));
            if (QFile::encodeName(ToQString(folderText)) != folder) Remember(folderText, folder);
        }
        Remember(text, path);
    }
    return text;
}

AnsiString FileNameFromNative(const QString& path) {
    if (path.contains(QChar(QChar::ReplacementCharacter))) {
        const QByteArray bytes = UndecodedBytes(path);
        if (!bytes.isEmpty()) return FileNameFromNativeBytes(bytes);
    }
    return FileNameFromNativeBytes(QFile::encodeName(path));
}

QByteArray NativeFileBytes(const AnsiString& name) {
    const RememberedName* best = nullptr;
    for (const auto& n : Remembered())
        if (IsPathPrefix(n.text, name) && (best == nullptr || n.text.size() >= best->text.size())) best = &n;
    if (best == nullptr) return QFile::encodeName(ToQString(name));
    return best->native + QFile::encodeName(ToQString(name.substr(best->text.size())));
}

QString NativeFileName(const AnsiString& name) { return QFile::decodeName(NativeFileBytes(name)); }
