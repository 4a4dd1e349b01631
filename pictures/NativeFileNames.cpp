// SPDX-License-Identifier: MIT
#include "NativeFileNames.h"

#include "QtText.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <dirent.h>
#include <vector>

namespace {

// Turns file system paths into the program's one-byte text and back. FileNameFromNative and
// FileNameFromNativeBytes convert a path part by part, encode the result again as a test, and
// store in Remembered() the pairs that fail it. NativeFileBytes looks there first and otherwise
// just encodes the text. A pair lasts only until newer ones push it out of the list; after that
// its text is encoded plainly.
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

// Matches whole parts only: "/a/b" is a prefix of "/a/b" and "/a/b/c" but not of "/a/bc".
bool IsPathPrefix(const AnsiString& prefix, const AnsiString& name) {
    return name.compare(0, prefix.size(), prefix) == 0 &&
           (name.size() == prefix.size() || prefix.back() == '/' || name[prefix.size()] == '/');
}

void Remember(const AnsiString& text, const QByteArray& native) {
    auto& names = Remembered();
    // Dropping the older pair first lets the latest bytes win, and a full list then loses no other
    // name.
    std::erase_if(names, [&](const RememberedName& n) { return n.text == text; });
    if (names.size() == kRememberedNames) names.erase(names.begin());
    names.push_back({text, native});
}

bool IsUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so hasError() would tell nothing without
    // it.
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
        // By now `resolved` holds the true bytes of the folders above, so a second undecodable
        // part is looked up inside the first one's real folder.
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
    // A lone byte E9 becomes text E9, which encodes to C3 A9, so it must be remembered; C3 A9 on
    // disk comes back unchanged and need not be.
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
    // The longest remembered text wins, since the rest is encoded plainly: for "/a?/b?/c",
    // "/a?/b?" must beat "/a?".
    const RememberedName* best = nullptr;
    for (const auto& n : Remembered())
        if (IsPathPrefix(n.text, name) && (best == nullptr || n.text.size() >= best->text.size())) best = &n;
    if (best == nullptr) return QFile::encodeName(ToQString(name));
    return best->native + QFile::encodeName(ToQString(name.substr(best->text.size())));
}

QString NativeFileName(const AnsiString& name) { return QFile::decodeName(NativeFileBytes(name)); }
