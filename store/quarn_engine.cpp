#include "store/quarn_engine.h"

#include "store/aes_cbc_cipher.h"
#include "store/box.h"
#include "store/debug_service.h"
#include "store/engine_log.h"
#include "store/file_layer.h"
#include "store/internal/box_completion_signal.h"
#include "store/internal/box_file_storage.h"
#include "store/internal/box_folder.h"
#include "store/internal/box_inspector.h"
#include "store/internal/box_io_thread.h"
#include "store/internal/compaction.h"
#include "store/internal/key_index.h"
#include "store/quarn_error.h"
#include "store/quarn_list.h"
#include "store/toolkit_adapters.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>
#include <QThread>

namespace quarn {

namespace {

const QString multiWorkerWarning = QStringLiteral(
    "WARNING: Quarn is being initialized from the worker \"%1\", which is not the main worker.\n"
    "Accessing the store from such a worker can corrupt its data: boxes are not made for\n"
    "concurrent access from several workers, and each worker would keep its own copy of a box.\n"
    "If you need to use the store from several workers, use the isolate-safe variant of Quarn\n"
    "instead.");

// The name of the worker that runs the engine: the application's thread is "main".
QString currentWorkerName()
{
    QThread *current = QThread::currentThread();
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && current == app->thread())
        return QStringLiteral("main");
    return current->objectName();
}

// Closing after a failed open is not waited for and its failure is of no interest.
QCoro::Task<void> closeIgnoringFailure(std::shared_ptr<Box> box)
{
    try {
        co_await box->close();
    } catch (...) {
    }
}

}  // namespace

struct Quarn::Internals {
    Internals(FileLayer &files, DebugService &debugService, const TypeRegistry &types)
        : inspector(debugService, types), defaultFolder(files, io)
    {
    }

    IoThread io;
    BoxInspector inspector;
    QHash<QString, CompletionSignal> openingBoxes;
    std::optional<BoxFolder> boxFolder;  // set by init
    BoxFolder defaultFolder;             // before init: refuses to open without a path
};

Quarn::Quarn(FileLayer &files, DebugService &debugService)
    : m_files(files), m_internals(std::make_unique<Internals>(files, debugService, m_types))
{
    m_types.setListResolver(this);
    m_types.registerBuiltInAdapters();
}

Quarn::Quarn() : Quarn(FileLayer::platform(), DebugService::instance()) {}

Quarn::~Quarn()
{
    // Work may still be in flight (the close after a failed open is not awaited): let it end
    // while its engine, files and thread exist. Only engines other than the process's one are
    // ever destroyed.
    if (!QCoreApplication::instance())
        return;
    QDeadlineTimer deadline(10000);
    while ((m_internals->io.outstanding() > 0 || CompletionSignal::queuedResumptions() > 0)
           && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

Quarn &Quarn::instance()
{
    // Never destroyed: boxes may still be closing while the process ends.
    static Quarn *engine = new Quarn();
    return *engine;
}

QString Quarn::dynamicValueType()
{
    return QStringLiteral("StoreValue");
}

QCoro::Task<void> Quarn::initInDocuments(QString subFolder)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        throw FileSystemError(QStringLiteral("Could not find the Documents folder"), subFolder,
                              QStringLiteral("the platform names none"));
    }
    init(QDir::toNativeSeparators(QDir(documents).filePath(subFolder)));
    registerToolkitAdapters(m_types);
    co_return;
}

void Quarn::init(QString path)
{
    const QString worker = currentWorkerName();
    if (worker != QLatin1String("main") && worker != QLatin1String("_quarn_isolate")
        && !worker.startsWith(QLatin1String("test_suite"))) {
        EngineLog::warn(multiWorkerWarning.arg(worker));
    }
    m_homePath = std::move(path);
    m_internals->boxFolder.emplace(m_files, m_internals->io);
}

BoxFolder &Quarn::folder()
{
    return m_internals->boxFolder ? *m_internals->boxFolder : m_internals->defaultFolder;
}

BoxInspector &Quarn::inspector() const
{
    return m_internals->inspector;
}

QCoro::Task<std::shared_ptr<Box>> Quarn::openBox(QString name,
                                                 std::shared_ptr<const AesCbcCipher> cipher,
                                                 QString valueType)
{
    const QString n = name.toLower();
    if (isBoxOpen(n))
        co_return findOpenBox(n, valueType);
    QHash<QString, CompletionSignal> &openingBoxes = m_internals->openingBoxes;
    if (openingBoxes.contains(n)) {
        const CompletionSignal opening = openingBoxes.value(n);
        co_await opening;
        if (opening.error())
            std::rethrow_exception(opening.error());
        co_return findOpenBox(n, valueType);
    }

    CompletionSignal signal;
    openingBoxes.insert(n, signal);
    std::shared_ptr<Box> box;
    std::exception_ptr failure;
    try {
        std::unique_ptr<BoxFileStorage> storage =
            co_await folder().openStorage(n, m_homePath, std::move(cipher));
        box = std::make_shared<Box>(n, *this, std::move(storage), defaultCompactionRule,
                                    std::make_unique<KeyIndex>(), valueType);
        co_await box->initialize();
        m_openBoxes.insert(n, box);
        signal.complete();
        m_internals->inspector.registerBox(box);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (box)
            closeIgnoringFailure(box);  // not awaited
        signal.complete(failure);
    }
    openingBoxes.remove(n);
    // Those who waited have the error; nobody needs to hear of it again.
    signal.markHandled();
    if (failure)
        std::rethrow_exception(failure);
    co_return box;
}

bool Quarn::isBoxOpen(const QString &name) const
{
    return m_openBoxes.contains(name.toLower());
}

std::shared_ptr<Box> Quarn::getOpenBox(const QString &name, const QString &valueType) const
{
    return findOpenBox(name, valueType);
}

std::shared_ptr<Box> Quarn::findOpenBox(const QString &name, const QString &valueType) const
{
    const QString n = name.toLower();
    const std::shared_ptr<Box> box = m_openBoxes.value(n);
    if (!box)
        throw QuarnError(QStringLiteral("Box not found. Did you forget to call Quarn.openBox()?"));
    if (box->valueType() != valueType) {
        throw QuarnError(QStringLiteral("The box \"%1\" is already open and of type Box<%2>.")
                             .arg(n, box->valueType()));
    }
    return box;
}

std::shared_ptr<Box> Quarn::openBoxOrNull(const QString &name) const
{
    return m_openBoxes.value(name.toLower());
}

void Quarn::forgetBox(const QString &name)
{
    const QString n = name.toLower();
    m_internals->openingBoxes.remove(n);
    m_openBoxes.remove(n);
}

QCoro::Task<void> Quarn::deleteBoxFiles(QString name)
{
    const QString n = name.toLower();
    if (const std::shared_ptr<Box> box = m_openBoxes.value(n)) {
        co_await box->deleteFiles();
        co_return;
    }
    co_await folder().deleteStorageFiles(n, m_homePath);
}

StoreList Quarn::resolveQuarnList(const QuarnList &list) const
{
    for (const StoreKey &key : list.keys()) {
        const std::shared_ptr<Box> box = list.box();
        box->checkOpen();
        if (!box->containsKey(key))
            continue;
        // A member must be a stored object that knows its box and key; no such type exists.
        throw QuarnError(QStringLiteral("The QuarnList of the box \"%1\" holds the key %2 of a "
                                        "stored value, but only stored objects that know their "
                                        "box and key can be members of a QuarnList.")
                             .arg(list.boxName(), key.toString()));
    }
    return {};
}

}  // namespace quarn
