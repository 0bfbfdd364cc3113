#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quarn {

class AesCbcCipher;
class BoxFileStorage;
class FileLayer;
class IoThread;

// Finds, opens and deletes the files of boxes in a folder: "<folder><sep><name>.quarn",
// ".quarnc" and ".lock", with the platform's separator. GUI thread; the file work runs on
// the I/O thread.
class BoxFolder {
public:
    BoxFolder(FileLayer &files, IoThread &io) : m_files(files), m_io(io) {}

    QChar separator() const;
    // The file of a box with the given extension (".quarn", ".quarnc", ".lock").
    QString filePath(const QString &folder, const QString &name, const QString &extension) const;

    // Creates the folder when missing, finds the box file (restoring or dropping a compaction
    // copy, creating an empty file) and opens its handles. Without a folder it fails with
    // "You need to initialize Quarn or provide a path to store the box.".
    QCoro::Task<std::unique_ptr<BoxFileStorage>> openStorage(QString name,
                                                             std::optional<QString> folder,
                                                             std::shared_ptr<const AesCbcCipher> cipher);
    // Deletes the box file, the copy and the lock file of a box that is not open here, each
    // where it exists. Fails without touching anything when another process holds the box.
    QCoro::Task<void> deleteStorageFiles(QString name, std::optional<QString> folder);

    // On the I/O thread: whether the copy was restored as the box file.
    bool findBoxFile(const QString &boxPath, const QString &copyPath) const;
    static void deleteIfExists(FileLayer &files, const QString &path);

private:
    QString folderWithoutTrailingSeparator(const QString &folder) const;

    FileLayer &m_files;
    IoThread &m_io;
};

}  // namespace quarn
