/*
 * Builds the link and the file's text before touching anything, so a game that is too long leaves
 * clipboard and disk as they were. The clipboard comes next and the file last: a failed save still
 * leaves the link copied, and the returned line says so.
 */
#include "shell/share.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>

#include "playback/link.h"

namespace gobix {

namespace {

constexpr int kMostNumbered = 99;

// A name for the game's file that no file in `folder` has yet; empty when all are taken.
QString free_name(const QDir& folder, nombre score) {
    // Score 120 gives gobix-partie-120.txt, then gobix-partie-120-2.txt, up to -99.
    const QString base = QStringLiteral("gobix-partie-%1").arg(score);
    for (int n = 1; n <= kMostNumbered; ++n) {
        const QString name =
            n == 1 ? base + QStringLiteral(".txt") : QStringLiteral("%1-%2.txt").arg(base).arg(n);
        if (!QFileInfo::exists(folder.filePath(name))) {
            return folder.filePath(name);
        }
    }
    return {};
}

// Writes the file whole or not at all; false when it could not.
bool save(const QString& path, const std::string& text) {
    QSaveFile file(path);
    // Without this, QSaveFile could write straight into the target where it cannot create its
    // temporary file, and a failure might leave half a game.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const auto size = static_cast<qint64>(text.size());
    // A short write skips commit, so nothing appears under the final name.
    return file.write(text.data(), size) == size && file.commit();
}

}  // namespace

QString documents_folder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString share_game(const playback::Script& script, nombre score, const QString& folder) {
    std::string fragment;
    std::string text;
    try {
        fragment = playback::link_fragment(script);
        text = playback::script_text(script);
    } catch (const playback::LinkError&) {
        return QStringLiteral("Cette partie est trop longue pour être partagée.");
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(QString::fromStdString(fragment));
    }
    const QDir dir(folder);
    // An empty folder is ruled out first because QDir would take it for the current directory.
    const QString path =
        folder.isEmpty() || !QDir().mkpath(folder) ? QString() : free_name(dir, score);
    // The save runs only once the name and length have passed.
    if (path.isEmpty() || text.size() > playback::kLongestLink || !save(path, text)) {
        return QStringLiteral("Lien copié ; la partie n'a pas pu être enregistrée dans ") +
               QDir::toNativeSeparators(folder);
    }
    return QStringLiteral("Lien copié ; partie enregistrée dans ") + QDir::toNativeSeparators(path);
}

}  // namespace gobix
