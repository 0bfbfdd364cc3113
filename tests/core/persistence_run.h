#pragma once

#include "core/storage/history_box_store.h"
#include "core/storage/history_encryption_key_store.h"
#include "core/storage/persistence_service.h"
#include "store/debug_service.h"
#include "store/file_layer.h"
#include "store/quarn_engine.h"
#include "tests/support/coro_test.h"
#include "tests/support/fake_secure_storage.h"

#include <QTemporaryDir>

#include <memory>

namespace ostrel::test {

// The program's persistence as one run sees it, over a support folder of the test's own with a
// fake secure storage: each start is a fresh engine and key store over the same folder, the
// previous run's box closed first.
struct PersistenceRun {
    PersistenceService &start()
    {
        closeRun();
        engine = std::make_unique<quarn::Quarn>(quarn::FileLayer::platform(), debug);
        keys = std::make_unique<HistoryEncryptionKeyStore>(storage);
        service = runTask(initPersistence(*engine, *keys));
        return *service;
    }
    void closeRun()
    {
        if (service && service->historyBox())
            runTask(service->historyBox()->box().close());
        service.reset();
        keys.reset();
        engine.reset();
    }

    QTemporaryDir folder;
    FakeSecureStorage storage;
    quarn::DebugService debug;
    std::unique_ptr<quarn::Quarn> engine;
    std::unique_ptr<HistoryEncryptionKeyStore> keys;
    std::unique_ptr<PersistenceService> service;
};

}  // namespace ostrel::test
