#include "terminal_window_classes.h"

#include <QString>

namespace ostrel {

namespace {

// WM_CLASS names of the terminal emulators of the common desktops and distributions, as they
// set them (instance or class), and the app ids they take on Wayland where those differ. Each
// pastes the clipboard with Ctrl+Shift+V by default; xterm and the rxvt family paste with
// Shift+Insert and a middle click as shipped, and take Ctrl+Shift+V where their users bind it,
// as most do.
constexpr QStringView terminalClasses[] = {
    u"xterm",           u"uxterm",          u"gnome-terminal",       u"gnome-terminal-server",
    u"konsole",         u"yakuake",         u"xfce4-terminal",       u"mate-terminal",
    u"lxterminal",      u"qterminal",       u"tilix",                u"terminator",
    u"alacritty",       u"kitty",           u"foot",                 u"footclient",
    u"org.wezfurlong.wezterm",              u"urxvt",                u"rxvt",
    u"st",              u"st-256color",     u"sakura",               u"guake",
    u"terminology",     u"termite",         u"roxterm",              u"kgx",
    u"org.gnome.console",                   u"io.elementary.terminal",
    u"deepin-terminal", u"cool-retro-term", u"tabby",                u"terminal",
    // Wayland app ids (their desktop entries' ids)
    u"org.gnome.Terminal",                  u"org.kde.konsole",      u"org.kde.yakuake",
    u"com.gexperts.Tilix",                  u"org.xfce.Terminal",    u"org.gnome.Ptyxis",
    u"com.mitchellh.ghostty",               u"com.raggesilver.BlackBox",
};

bool isTerminal(QStringView name)
{
    for (const QStringView terminal : terminalClasses)
        if (name.compare(terminal, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

PasteKeys pasteKeysForAppId(QStringView appId)
{
    return isTerminal(appId) ? PasteKeys::controlShiftV : PasteKeys::controlV;
}

PasteKeys pasteKeysForWindowClass(QStringView instance, QStringView className)
{
    return isTerminal(instance) || isTerminal(className) ? PasteKeys::controlShiftV
                                                         : PasteKeys::controlV;
}

}  // namespace ostrel
