#include "settings_store.h"

#include "core/support/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include <limits>

namespace ostrel {

namespace {

std::string text(const QString &s)
{
    return s.toStdString();
}

[[noreturn]] void typeMismatch(const QString &key, const char *type)
{
    throw SettingsTypeError("Settings value \"" + text(key) + "\" is not " + type);
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::open(const QString &filePath)
{
    QFile file(filePath);
    if (!file.exists())
        return std::unique_ptr<SettingsStore>(new SettingsStore(filePath, {}));
    if (!file.open(QIODevice::ReadOnly))
        throw SettingsStoreError("Cannot read the settings file " + text(filePath) + ": "
                                 + text(file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw SettingsStoreError("Cannot read the settings file " + text(filePath) + ": "
                                 + text(file.errorString()));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw SettingsStoreError("The settings file " + text(filePath) + " is damaged: "
                                 + text(error.errorString()));
    if (!document.isObject())
        throw SettingsStoreError("The settings file " + text(filePath)
                                 + " is damaged: it holds no JSON object");
    return std::unique_ptr<SettingsStore>(new SettingsStore(filePath, document.object()));
}

SettingsStore::SettingsStore(QString filePath, QJsonObject members)
    : m_filePath(std::move(filePath)), m_members(std::move(members))
{
}

QJsonValue SettingsStore::stored(const QString &key) const
{
    return m_members.value(keyPrefix + key);
}

bool SettingsStore::contains(const QString &key) const
{
    return m_members.contains(keyPrefix + key);
}

namespace {

// The stored value converted to T: none when absent, SettingsTypeError when `convert` finds
// another type (it answers none then).
template <typename T, typename Convert>
std::optional<T> typedValue(const QJsonValue &value, const QString &key, const char *type,
                            Convert convert)
{
    if (value.isUndefined())
        return std::nullopt;
    std::optional<T> converted = convert(value);
    if (!converted)
        typeMismatch(key, type);
    return converted;
}

}  // namespace

std::optional<QString> SettingsStore::getString(const QString &key) const
{
    return typedValue<QString>(stored(key), key, "a text",
                               [](const QJsonValue &v) -> std::optional<QString> {
                                   if (!v.isString())
                                       return std::nullopt;
                                   return v.toString();
                               });
}

std::optional<qint64> SettingsStore::getInt(const QString &key) const
{
    return typedValue<qint64>(stored(key), key, "an integer",
                              [](const QJsonValue &v) -> std::optional<qint64> {
                                  // Qt keeps whole numbers that fit 64 bits exact; toInteger
                                  // refuses a fraction.
                                  constexpr qint64 refused = std::numeric_limits<qint64>::min();
                                  const qint64 integer = v.isDouble() ? v.toInteger(refused)
                                                                      : refused;
                                  if (integer == refused)
                                      return std::nullopt;
                                  return integer;
                              });
}

std::optional<double> SettingsStore::getDouble(const QString &key) const
{
    return typedValue<double>(stored(key), key, "a number",
                              [](const QJsonValue &v) -> std::optional<double> {
                                  if (!v.isDouble())
                                      return std::nullopt;
                                  return v.toDouble();
                              });
}

std::optional<bool> SettingsStore::getBool(const QString &key) const
{
    return typedValue<bool>(stored(key), key, "a boolean",
                            [](const QJsonValue &v) -> std::optional<bool> {
                                if (!v.isBool())
                                    return std::nullopt;
                                return v.toBool();
                            });
}

QCoro::Task<void> SettingsStore::setString(QString key, QString value)
{
    change(key, QJsonValue(value));
    co_return;
}

QCoro::Task<void> SettingsStore::setInt(QString key, qint64 value)
{
    change(key, QJsonValue(value));
    co_return;
}

QCoro::Task<void> SettingsStore::setDouble(QString key, double value)
{
    change(key, QJsonValue(value));
    co_return;
}

QCoro::Task<void> SettingsStore::setBool(QString key, bool value)
{
    change(key, QJsonValue(value));
    co_return;
}

QCoro::Task<void> SettingsStore::remove(QString key)
{
    change(key, std::nullopt);
    co_return;
}

void SettingsStore::change(const QString &key, std::optional<QJsonValue> value)
{
    const QString member = keyPrefix + key;
    const QJsonValue previous = m_members.value(member);
    if (value)
        m_members.insert(member, *value);
    else
        m_members.remove(member);
    try {
        writeFile();
    } catch (...) {
        if (previous.isUndefined())
            m_members.remove(member);
        else
            m_members.insert(member, previous);
        throw;
    }
}

void SettingsStore::writeFile() const
{
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(folder))
        throw SettingsStoreError("Cannot create the folder of the settings file "
                                 + text(m_filePath));
    QSaveFile file(m_filePath);
    const QByteArray bytes = QJsonDocument(m_members).toJson(QJsonDocument::Indented);
    // Unbuffered: a failed write in the buffer flush at commit would go unreported (Qt 6.4)
    // and leave an empty settings file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() || !file.commit())
        throw SettingsStoreError("Cannot write the settings file " + text(m_filePath) + ": "
                                 + text(file.errorString()));
}

QString settingsFilePath(const QString &supportFolder)
{
    return QDir(supportFolder).filePath(QStringLiteral("settings.json"));
}

std::unique_ptr<SettingsStore> openSettingsStoreWithRecovery(const QString &filePath)
{
    try {
        return SettingsStore::open(filePath);
    } catch (const std::exception &e) {
        Logger::named(QStringLiteral("PersistenceService"))
            .warning(QStringLiteral("Settings file could not be opened, deleting it and starting "
                                    "from the defaults: ")
                     + errorText(e));
    }
    QFile file(filePath);
    if (!file.remove())
        throw SettingsStoreError("Cannot delete the unreadable settings file " + text(filePath)
                                 + ": " + text(file.errorString()));
    return SettingsStore::open(filePath);
}

}  // namespace ostrel
