import QtQuick
import QtTest
import Ostrel

// The scope's colour roles are the theme's roles once a change has blended in, in both
// brightnesses; the on-roles (onSurface beside surface, …) included.
TestCase {
    name: "Colors"
    when: windowShown

    Theme { id: theme }
    AppScope {
        id: scope
        theme: theme
        texts: Texts {}
        appInfo: AppInfo {}
    }

    function test_rolesFollowTheTheme_data() {
        return [{ tag: "light", mode: 1, dark: false }, { tag: "dark", mode: 2, dark: true }];
    }
    function test_rolesFollowTheTheme(data) {
        theme.mode = data.mode;
        compare(theme.dark, data.dark);
        tryCompare(scope.colors, "progress", 1);
        const roles = theme.colors;
        let checked = 0;
        for (const name in roles) {
            if (scope.colors[name] === undefined)
                continue;  // a role the interface does not use
            verify(Qt.colorEqual(scope.colors[name], roles[name]),
                   name + ": " + scope.colors[name] + " instead of " + roles[name]);
            ++checked;
        }
        verify(checked >= 20, "only " + checked + " roles compared");
        verify(!Qt.colorEqual(scope.colors.onSurface, scope.colors.surface));
    }
}
