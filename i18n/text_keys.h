#pragma once

// The keys of the text catalogue, in catalogue order, each with its path in a translation
// source ("section.key", nested sections joined by "."; the root's keys have no section).
// PLAIN(key, path) names a text; COUNT(key, path) a text that takes a count and holds plural
// forms. `versionLabel` is plain: the source holds the label that goes before the value.
// Plain C++ with no Qt, so that the source generator shares it.
#define OSTREL_TEXT_CATALOGUE(PLAIN, COUNT)                                    \
    PLAIN(menu, "common.menu")                                                 \
    PLAIN(enableEncryptionTitle, "encryptionDialog.enableEncryptionTitle")     \
    PLAIN(noMatchingItems, "mainWindow.noMatchingItems")                       \
    PLAIN(cancel, "common.cancel")                                             \
    PLAIN(about, "aboutPage.about")                                            \
    PLAIN(privacyPolicy, "aboutPage.privacyPolicy")                            \
    PLAIN(termsOfUse, "aboutPage.termsOfUse")                                  \
    PLAIN(appName, "appName")                                                  \
    PLAIN(application, "settingsPage.sectionTitles.application")              \
    PLAIN(hotkeys, "settingsPage.sectionTitles.hotkeys")                       \
    PLAIN(share, "mainWindow.share")                                           \
    PLAIN(licenses, "aboutPage.licenses")                                      \
    PLAIN(appearance, "settingsPage.sectionTitles.appearance")                \
    PLAIN(themeDark, "settingsPage.themeModes.themeDark")                      \
    PLAIN(themeLight, "settingsPage.themeModes.themeLight")                    \
    PLAIN(clear, "mainWindow.clear")                                           \
    PLAIN(themeSystem, "settingsPage.themeModes.themeSystem")                  \
    PLAIN(dynamicOption, "settingsPage.colorModes.dynamicOption")              \
    PLAIN(learnMoreEncryption, "settingsPage.learnMoreEncryption")             \
    PLAIN(customOption, "settingsPage.colorModes.customOption")                \
    PLAIN(defaultOption, "settingsPage.colorModes.defaultOption")              \
    PLAIN(sendFeedback, "settingsPage.sendFeedback")                           \
    PLAIN(homepage, "settingsPage.homepage")                                   \
    PLAIN(availablePlatforms, "aboutPage.availablePlatforms")                  \
    PLAIN(aboutDescription, "aboutPage.aboutDescription")                      \
    PLAIN(copy, "mainWindow.copy")                                             \
    PLAIN(keepOnTop, "mainWindow.keepOnTop")                                   \
    COUNT(hours, "timeUnits.hours")                                            \
    PLAIN(languageName, "languageName")                                        \
    PLAIN(deleteItem, "mainWindow.deleteItem")                                 \
    COUNT(minutes, "timeUnits.minutes")                                        \
    PLAIN(now, "timeUnits.now")                                                \
    PLAIN(file, "mainWindow.file")                                             \
    PLAIN(clearFilters, "mainWindow.clearFilters")                             \
    PLAIN(addToFavorites, "mainWindow.addToFavorites")                         \
    PLAIN(noItems, "mainWindow.noItems")                                       \
    PLAIN(pastePrevious, "hotkeyNames.pastePrevious")                          \
    PLAIN(editTranslation, "languageDialog.editTranslation")                   \
    PLAIN(welcomeTitle, "sampleTips.welcomeTitle")                             \
    PLAIN(allApps, "mainWindow.allApps")                                       \
    PLAIN(app, "mainWindow.app")                                               \
    PLAIN(pasteSequentially, "hotkeyNames.pasteSequentially")                  \
    PLAIN(recordHotkeyHint, "hotkeyNames.recordHotkeyHint")                    \
    PLAIN(hotkeyNotActive, "hotkeyNames.hotkeyNotActive")                      \
    PLAIN(filterByApp, "mainWindow.filterByApp")                               \
    PLAIN(typeLabel, "mainWindow.typeLabel")                                   \
    PLAIN(typeText, "mainWindow.typeText")                                     \
    PLAIN(dropFilesHint, "sampleTips.dropFilesHint")                           \
    PLAIN(typeFiles, "mainWindow.typeFiles")                                   \
    PLAIN(typeImage, "mainWindow.typeImage")                                   \
    PLAIN(copyPasteTip, "sampleTips.copyPasteTip")                             \
    PLAIN(tagline, "aboutPage.tagline")                                        \
    PLAIN(allTypes, "mainWindow.allTypes")                                     \
    PLAIN(searchTip, "sampleTips.searchTip")                                   \
    PLAIN(filterByType, "mainWindow.filterByType")                             \
    PLAIN(search, "mainWindow.search")                                         \
    PLAIN(dropToCopy, "mainWindow.dropToCopy")                                 \
    PLAIN(filters, "mainWindow.filters")                                       \
    PLAIN(historyWaitsForKeyring, "mainWindow.historyWaitsForKeyring")         \
    PLAIN(pasteByHand, "mainWindow.pasteByHand")                               \
    PLAIN(slideAnimation, "settingsPage.slideAnimation")                       \
    PLAIN(ok, "common.ok")                                                     \
    PLAIN(dynamicColor, "colorDialog.dynamicColor")                            \
    PLAIN(placeholderDash, "mainWindow.placeholderDash")                       \
    PLAIN(edgeTrigger, "settingsPage.edgeTrigger")                             \
    PLAIN(edgeTriggerOffInWayland, "settingsPage.edgeTriggerOffInWayland")     \
    PLAIN(position, "settingsPage.position")                                   \
    PLAIN(cannotBeUndone, "clearDialog.cannotBeUndone")                        \
    PLAIN(left, "settingsPage.windowSides.left")                               \
    PLAIN(right, "settingsPage.windowSides.right")                             \
    PLAIN(tips, "sampleTips.tips")                                             \
    PLAIN(history, "clearDialog.history")                                      \
    PLAIN(security, "settingsPage.sectionTitles.security")                     \
    PLAIN(disableEncryptionTitle, "encryptionDialog.disableEncryptionTitle")   \
    COUNT(days, "timeUnits.days")                                              \
    COUNT(weeks, "timeUnits.weeks")                                            \
    PLAIN(general, "settingsPage.sectionTitles.general")                       \
    PLAIN(notifications, "notificationsDialog.notifications")                  \
    PLAIN(encryptionChangeWarning, "settingsPage.encryptionChangeWarning")     \
    PLAIN(clipboard, "clearDialog.clipboard")                                  \
    PLAIN(removeFromFavorites, "mainWindow.removeFromFavorites")               \
    PLAIN(encryptHistory, "settingsPage.encryptHistory")                       \
    COUNT(months, "timeUnits.months")                                          \
    PLAIN(ignoreFiles, "settingsPage.ignoreFiles")                             \
    PLAIN(ignoreImages, "settingsPage.ignoreImages")                           \
    PLAIN(plainTextOnly, "settingsPage.plainTextOnly")                         \
    PLAIN(notificationSound, "settingsPage.notificationSound")                 \
    PLAIN(showNotifications, "settingsPage.showNotifications")                 \
    PLAIN(notNow, "notificationsDialog.notNow")                                \
    COUNT(years, "timeUnits.years")                                            \
    PLAIN(autostart, "settingsPage.autostart")                                 \
    PLAIN(showApp, "tray.showApp")                                             \
    PLAIN(quit, "tray.quit")                                                   \
    PLAIN(clearPrefix, "clearDialog.clearPrefix")                              \
    PLAIN(unknownLabel, "mainWindow.unknownLabel")                             \
    PLAIN(openSettings, "notificationsDialog.openSettings")                    \
    PLAIN(primaryColor, "settingsPage.primaryColor")                           \
    PLAIN(theme, "settingsPage.theme")                                         \
    PLAIN(notificationsDisabledHint, "notificationsDialog.notificationsDisabledHint") \
    PLAIN(versionLabel, "aboutPage.versionLabel")                              \
    PLAIN(favorites, "mainWindow.favorites")                                   \
    PLAIN(languageSystem, "settingsPage.languageOptions.languageSystem")       \
    PLAIN(maxHistoryItems, "settingsPage.maxHistoryItems")                     \
    PLAIN(language, "settingsPage.language")                                   \
    PLAIN(settings, "settingsPage.settings")

#define OSTREL_TEXT_KEY_ENUMERATOR(key, path) key,
#define OSTREL_TEXT_KEY_IGNORE(key, path)

namespace ostrel {

// The plain texts (99) and the count texts (6), each in catalogue order.
enum class PlainText { OSTREL_TEXT_CATALOGUE(OSTREL_TEXT_KEY_ENUMERATOR, OSTREL_TEXT_KEY_IGNORE) };
enum class CountText { OSTREL_TEXT_CATALOGUE(OSTREL_TEXT_KEY_IGNORE, OSTREL_TEXT_KEY_ENUMERATOR) };

#define OSTREL_TEXT_KEY_ONE(key, path) +1
inline constexpr int plainTextCount =
    0 OSTREL_TEXT_CATALOGUE(OSTREL_TEXT_KEY_ONE, OSTREL_TEXT_KEY_IGNORE);
inline constexpr int countTextCount =
    0 OSTREL_TEXT_CATALOGUE(OSTREL_TEXT_KEY_IGNORE, OSTREL_TEXT_KEY_ONE);
#undef OSTREL_TEXT_KEY_ONE

// Source paths, indexed by the enumerations above.
#define OSTREL_TEXT_KEY_PATH(key, path) path,
inline constexpr const char *plainTextPaths[] = {
    OSTREL_TEXT_CATALOGUE(OSTREL_TEXT_KEY_PATH, OSTREL_TEXT_KEY_IGNORE)};
inline constexpr const char *countTextPaths[] = {
    OSTREL_TEXT_CATALOGUE(OSTREL_TEXT_KEY_IGNORE, OSTREL_TEXT_KEY_PATH)};
#undef OSTREL_TEXT_KEY_PATH

// The forms a count text may hold in a source, in the order of PluralForms.
inline constexpr const char *pluralFormNames[] = {"zero", "one", "two", "few", "many", "other"};
inline constexpr int pluralFormCount = 6;
// Where a form puts its count ("{n} hours").
inline constexpr const char *countPlaceholder = "{n}";

static_assert(plainTextCount == 99 && countTextCount == 6);

}  // namespace ostrel
