#include "ui/controllers/texts_controller.h"

#include "i18n/locale_settings.h"
#include "i18n/texts_provider.h"

namespace ostrel {
namespace {

#define OSTREL_KEY_NAME(key, path) QStringLiteral(#key),
#define OSTREL_KEY_SKIP(key, path)
const QString plainKeyNames[] = {OSTREL_TEXT_CATALOGUE(OSTREL_KEY_NAME, OSTREL_KEY_SKIP)};
const QString countKeyNames[] = {OSTREL_TEXT_CATALOGUE(OSTREL_KEY_SKIP, OSTREL_KEY_NAME)};
#undef OSTREL_KEY_NAME
#undef OSTREL_KEY_SKIP

}  // namespace

TextsController::TextsController(QObject *parent)
    : TextsController(LocaleSettings::shared(), parent)
{
}

TextsController::TextsController(LocaleSettings &settings, QObject *parent)
    : QObject(parent), m_provider(std::make_unique<TextsProvider>(settings))
{
    connect(m_provider.get(), &TextsProvider::changed, this, &TextsController::reload);
    reload();
}

TextsController::~TextsController() = default;

void TextsController::reload()
{
    const AppTranslations &texts = *m_provider->texts();
    QVariantMap map;
    for (int i = 0; i < plainTextCount; ++i)
        map.insert(plainKeyNames[i], texts.text(PlainText(i)));
    m_texts = std::move(map);
    ++m_revision;
    emit changed();
}

QString TextsController::localeTag() const { return m_provider->locale().tag(); }

Qt::LayoutDirection TextsController::layoutDirection() const
{
    return m_provider->locale().toQLocale().textDirection();
}

QString TextsController::count(const QString &key, qint64 n, int) const
{
    for (int i = 0; i < countTextCount; ++i) {
        if (countKeyNames[i] == key)
            return m_provider->texts()->countText(CountText(i), n);
    }
    return key;
}

QString TextsController::versionLabel(const QString &version, int) const
{
    return m_provider->texts()->aboutPage().versionLabel(version);
}

}  // namespace ostrel
