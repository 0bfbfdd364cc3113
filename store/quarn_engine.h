#pragma once

#include "store/box_completion_signal.h"
#include "store/box_folder.h"
#include "store/type_registry.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace quarn {

class AesCbcCipher;
class Box;
class BoxInspector;
class DebugService;
class FileLayer;
class IoThread;

// The store's entry point: the type registry of the process, the store folder, and the open
// boxes by lower-case name (one box per name; concurrent opens of a name share one open).
// One engine per process (instance()); tests may make their own over another file layer or
// debugging service. Owns the store's I/O thread. GUI thread only.
class Quarn final : public TypeRegistry {
public:
    explicit Quarn(FileLayer &files, DebugService &debugService);
    Quarn();
    // Lets the file work in flight end (on a nested event loop) before the engine goes.
    ~Quarn() override;

    // The engine of the process, made on first use with the built-in adapters.
    static Quarn &instance();
    // The value type of a box that takes values of every kind.
    static QString dynamicValueType();

    // Initialises in the user's Documents folder joined with subFolder (an absolute subFolder
    // is used as it is) and registers the colour and time-of-day adapters unless present.
    QCoro::Task<void> initInDocuments(QString subFolder);
    // Warns when called from a worker other than the main one; then keeps the folder.
    void init(QString path);
    const std::optional<QString> &homePath() const { return m_homePath; }

    // Opens the box, or returns the one that is open (or opening) under the lower-cased name.
    QCoro::Task<std::shared_ptr<Box>> openBox(QString name,
                                              std::shared_ptr<const AesCbcCipher> cipher = {},
                                              QString valueType = dynamicValueType());
    bool isBoxOpen(const QString &name) const;
    std::shared_ptr<Box> getOpenBox(const QString &name,
                                    const QString &valueType = dynamicValueType()) const;
    // Fails with "Box not found. Did you forget to call Quarn.openBox()?" or, for another value
    // type, "The box "<name>" is already open and of type Box<<type>>.".
    std::shared_ptr<Box> findOpenBox(const QString &name, const QString &valueType) const;
    // The open box under the lower-cased name, without checks.
    std::shared_ptr<Box> openBoxOrNull(const QString &name) const;
    void forgetBox(const QString &name);
    // Deletes the files of a box, open or not.
    QCoro::Task<void> deleteBoxFiles(QString name);

    StoreList resolveQuarnList(const QuarnList &list) const override;

    FileLayer &files() const { return m_files; }
    IoThread &ioThread() const { return *m_io; }
    BoxInspector &inspector() const { return *m_inspector; }

private:
    BoxFolder &folder();

    FileLayer &m_files;
    std::unique_ptr<IoThread> m_io;
    std::unique_ptr<BoxInspector> m_inspector;
    QHash<QString, std::shared_ptr<Box>> m_openBoxes;
    QHash<QString, CompletionSignal> m_openingBoxes;
    std::optional<BoxFolder> m_boxFolder;
    BoxFolder m_defaultFolder;
    std::optional<QString> m_homePath;
};

}  // namespace quarn
