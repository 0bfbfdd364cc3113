#pragma once

#include "store/quarn_list.h"
#include "store/type_registry.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace quarn {

class AesCbcCipher;
class Box;
class BoxFolder;
class BoxInspector;
class DebugService;
class FileLayer;

// The store's entry point: owns the type registry of the process, the store folder, and the
// open boxes by lower-case name (one box per name; concurrent opens of a name share one open).
// One engine per process (instance()); tests may make their own over another file layer or
// debugging service. Owns the store's I/O thread. GUI thread only, except that the registry
// may be read from any thread once the adapters are registered (see TypeRegistry).
class Quarn final : private QuarnListResolver {
public:
    explicit Quarn(FileLayer &files, DebugService &debugService);
    Quarn();
    Quarn(const Quarn &) = delete;
    Quarn &operator=(const Quarn &) = delete;
    // Lets the file work in flight end (on a nested event loop) before the engine goes.
    ~Quarn();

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
    std::shared_ptr<Box> openBoxOrNull(const QString &name) const override;
    void forgetBox(const QString &name);
    // Deletes the files of a box, open or not.
    QCoro::Task<void> deleteBoxFiles(QString name);

    // The adapters of every value type the boxes of this engine read and write; the lists
    // that its readers make resolve through this engine's open boxes.
    TypeRegistry &types() { return m_types; }
    const TypeRegistry &types() const { return m_types; }

    FileLayer &files() const { return m_files; }
    // The debugging-service view of the open boxes (the boxes unregister themselves on close).
    BoxInspector &inspector() const;

private:
    // The engine's own machinery (I/O thread, inspector, folders, opens in progress).
    struct Internals;

    StoreList resolveQuarnList(const QuarnList &list) const override;
    BoxFolder &folder();

    FileLayer &m_files;
    TypeRegistry m_types;
    std::unique_ptr<Internals> m_internals;
    QHash<QString, std::shared_ptr<Box>> m_openBoxes;
    std::optional<QString> m_homePath;
};

}  // namespace quarn
