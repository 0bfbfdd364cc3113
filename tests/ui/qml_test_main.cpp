// The Qt Quick Tests of the interface module, linked with the module itself.
#include "tests/ui/list_test_bench.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(OstrelPlugin)

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        // The list's state over a real container with fakes; only the tests have it.
        qmlRegisterType<ostrel::test::ListTestBench>("OstrelTest", 1, 0, "ListTestBench");
    }
};

QUICK_TEST_MAIN_WITH_SETUP(ostrel_ui, Setup)

#include "qml_test_main.moc"
