// The Qt Quick Tests of the interface module, linked with the module itself.
#include "ui/theme/quick_look.h"

#include <QQmlEngine>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(OstrelPlugin)

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { ostrel::applyQuickLook(); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(ostrel_ui, Setup)

#include "qml_test_main.moc"
