#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace ostrel {

// The settings file could not be read, parsed, written or deleted.
class SettingsStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stored value has another type than the one asked for.
class SettingsTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A store of typed values (text, 64-bit integer, real, boolean) under bare keys, kept in one
// JSON file. Opening reads the whole file; every read answers from memory. A write changes the
// memory copy, then replaces the file atomically (a complete new file is renamed over the old
// one), and completes once the file is written; a write that fails leaves memory and file as
// they were. Keys are stored behind keyPrefix; members of the file without it are kept as
// they are. JSON does not tell integers from reals: an integer answers a read as a real too.
// GUI thread only; the owner keeps it open for the run.
class SettingsStore {
public:
    static inline const QString keyPrefix = QStringLiteral("ostrel.");

    // A missing file opens an empty store. Fails with SettingsStoreError when the file cannot
    // be read or holds no JSON object.
    static std::unique_ptr<SettingsStore> open(const QString &filePath);

    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    const QString &filePath() const { return m_filePath; }

    bool contains(const QString &key) const;
    // None when absent; SettingsTypeError when the stored value has another type.
    std::optional<QString> getString(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;

    QCoro::Task<void> setString(QString key, QString value);
    QCoro::Task<void> setInt(QString key, qint64 value);
    QCoro::Task<void> setDouble(QString key, double value);
    QCoro::Task<void> setBool(QString key, bool value);
    QCoro::Task<void> remove(QString key);

private:
    SettingsStore(QString filePath, QJsonObject members);
    QJsonValue stored(const QString &key) const;
    // Changes one member (none removes it) and writes the file; restores it on failure.
    void change(const QString &key, std::optional<QJsonValue> value);
    void writeFile() const;

    QString m_filePath;
    QJsonObject m_members;  // the file's object, keys with their prefix
};

// The settings file in the support folder.
QString settingsFilePath(const QString &supportFolder);

// Opens the store; when that fails for any reason, deletes the file at once and opens it once
// more (the settings then start from their defaults). A failed deletion or second opening
// fails with SettingsStoreError.
std::unique_ptr<SettingsStore> openSettingsStoreWithRecovery(const QString &filePath);

}  // namespace ostrel
