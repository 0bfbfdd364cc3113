#include "desktop_entry_names.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

namespace ostrel {

namespace {

// The escapes of a desktop entry's string values.
QString unescaped(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        switch (value[++i].unicode()) {
        case 's': out += u' '; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        default: out += value[i]; break;
        }
    }
    return out;
}

// The program of an Exec line: its first word, quotes allowed.
QString programOf(const QString &exec)
{
    QString word;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u'\\' && quoted && i + 1 < exec.size()) {
            word += exec[++i];
        } else if (c.isSpace() && !quoted) {
            if (!word.isEmpty())
                break;
        } else {
            word += c;
        }
    }
    return QFileInfo(word).fileName();
}

std::optional<DesktopEntry> readEntry(const QString &path, const QString &id)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    DesktopEntry entry;
    entry.id = id;
    bool inMainGroup = false;
    QString type;
    bool hidden = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = unescaped(QStringView(line).mid(equals + 1).trimmed());
        if (key == u"Name")
            entry.name = value;
        else if (key.startsWith(u"Name[") && key.endsWith(u']'))
            entry.names.insert(key.mid(5, key.size() - 6), value);
        else if (key == u"StartupWMClass")
            entry.startupWmClass = value;
        else if (key == u"Exec")
            entry.execName = programOf(value);
        else if (key == u"TryExec")
            entry.tryExecName = QFileInfo(value).fileName();
        else if (key == u"Type")
            type = value;
        else if (key == u"Hidden")
            hidden = value == u"true";
    }
    if (hidden || type != u"Application" || entry.name.isEmpty())
        return std::nullopt;
    return entry;
}

// "org.keepassxc.KeePassXC" -> "KeePassXC"; an id without dots is itself.
QStringView lastIdPart(const QString &id)
{
    const qsizetype dot = id.lastIndexOf(u'.');
    return dot < 0 ? QStringView(id) : QStringView(id).mid(dot + 1);
}

}  // namespace

QString FrontAppFacts::processName() const
{
    return !executable.isEmpty() ? executable : !wmClass.isEmpty() ? wmClass : wmInstance;
}

FrontAppFacts waylandAppFacts(const QString &appId)
{
    return {.applicationId = appId, .wmClass = appId};
}

QStringList desktopDataFolders()
{
    QStringList folders;
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    folders << (home.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : home);
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString &dir : dirs.split(u':', Qt::SkipEmptyParts))
        folders << dir;
    return folders;
}

QList<DesktopEntry> readDesktopEntries(const QStringList &dataFolders)
{
    QList<DesktopEntry> entries;
    QSet<QString> seen;
    for (const QString &folder : dataFolders) {
        const QString applications = QDir(folder).filePath(QStringLiteral("applications"));
        QDirIterator it(applications, {QStringLiteral("*.desktop")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The id of a file in a subfolder joins the folder names with "-".
            QString id = QDir(applications).relativeFilePath(path);
            id.chop(int(qstrlen(".desktop")));
            id.replace(u'/', u'-');
            if (seen.contains(id))
                continue;
            seen.insert(id);  // also an entry that is hidden here hides those further down
            if (std::optional<DesktopEntry> entry = readEntry(path, id))
                entries.append(std::move(*entry));
        }
    }
    return entries;
}

const DesktopEntry *matchDesktopEntry(const QList<DesktopEntry> &entries, const FrontAppFacts &app)
{
    const auto find = [&entries](auto matches) -> const DesktopEntry * {
        for (const DesktopEntry &entry : entries)
            if (matches(entry))
                return &entry;
        return nullptr;
    };
    if (!app.applicationId.isEmpty())
        if (auto *e = find([&](const DesktopEntry &d) { return d.id == app.applicationId; }))
            return e;
    for (const QString &wm : {app.wmClass, app.wmInstance}) {
        if (wm.isEmpty())
            continue;
        if (auto *e = find([&](const DesktopEntry &d) {
                return d.startupWmClass.compare(wm, Qt::CaseInsensitive) == 0;
            }))
            return e;
    }
    for (const QString &wm : {app.wmClass, app.wmInstance}) {
        if (wm.isEmpty())
            continue;
        if (auto *e = find([&](const DesktopEntry &d) {
                return d.id.compare(wm, Qt::CaseInsensitive) == 0
                       || lastIdPart(d.id).compare(wm, Qt::CaseInsensitive) == 0;
            }))
            return e;
    }
    if (!app.executable.isEmpty())
        if (auto *e = find([&](const DesktopEntry &d) {
                return d.execName == app.executable || d.tryExecName == app.executable;
            }))
            return e;
    return nullptr;
}

QString localizedName(const DesktopEntry &entry, const QString &languageTag)
{
    // Our language tags carry a script where the entries carry a country.
    static const QHash<QString, QStringList> variants{
        {QStringLiteral("zh-Hans"), {QStringLiteral("zh_CN"), QStringLiteral("zh_SG"), QStringLiteral("zh")}},
        {QStringLiteral("zh-Hant"), {QStringLiteral("zh_TW"), QStringLiteral("zh_HK"), QStringLiteral("zh")}},
        {QStringLiteral("pt"), {QStringLiteral("pt"), QStringLiteral("pt_BR"), QStringLiteral("pt_PT")}},
    };
    const QString language = languageTag.section(u'-', 0, 0);
    const QStringList keys = variants.value(languageTag, {language});
    for (const QString &key : keys)
        if (const auto it = entry.names.constFind(key); it != entry.names.cend() && !it->isEmpty())
            return *it;
    return entry.name;
}

DesktopEntryNames::DesktopEntryNames(QStringList dataFolders) : m_folders(std::move(dataFolders))
{
}

QCoro::Task<QString> DesktopEntryNames::nameOf(FrontAppFacts app, QString languageTag)
{
    const QString key = app.applicationId + u'\n' + app.wmInstance + u'\n' + app.wmClass + u'\n'
                        + app.executable + u'\n' + languageTag;
    if (const auto it = m_cache.constFind(key); it != m_cache.cend())
        co_return *it;
    if (!m_entries) {
        if (!m_reading)
            m_reading = QtConcurrent::run(readDesktopEntries, m_folders);
        QFuture<QList<DesktopEntry>> reading = *m_reading;
        QList<DesktopEntry> entries = co_await reading;
        if (!m_entries)
            m_entries = std::make_shared<const QList<DesktopEntry>>(std::move(entries));
    }
    const DesktopEntry *entry = matchDesktopEntry(*m_entries, app);
    const QString name = entry ? localizedName(*entry, languageTag) : app.processName();
    m_cache.insert(key, name);
    co_return name;
}

}  // namespace ostrel
