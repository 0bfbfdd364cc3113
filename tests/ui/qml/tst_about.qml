import QtQuick
import QtTest
import Ostrel

TestCase {
    id: testCase
    name: "About"
    when: windowShown
    width: 800
    height: 700

    Component { id: shellComponent; TestShell {} }
    Component { id: aboutComponent; AboutPage {} }
    Component { id: iconComponent; AppIconImage {} }

    function test_icon_by_pixel_ratio_data() {
        return [
            { tag: "1", ratio: 1, asset: "app_icon-256.png" },
            { tag: "1.5", ratio: 1.5, asset: "app_icon-512.png" },
            { tag: "2", ratio: 2, asset: "app_icon-512.png" },
            { tag: "2.5", ratio: 2.5, asset: "app_icon-1024.png" },
        ];
    }

    function test_icon_by_pixel_ratio(data) {
        const shell = createTemporaryObject(shellComponent, testCase);
        shell.scope.devicePixelRatio = data.ratio;
        const icon = createTemporaryObject(iconComponent, testCase, { scope: shell.scope });
        verify(icon.source.endsWith("/assets/img/" + data.asset), icon.source);
        const image = findChild(icon, "appIcon");
        tryCompare(image, "status", Image.Ready);
        compare(icon.width, 256);
        compare(icon.height, 256);
    }

    function test_side_margins_data() {
        return [
            { tag: "560", width: 560, margin: 15 },
            { tag: "800", width: 800, margin: 130 },
            { tag: "400", width: 400, margin: 15 },
        ];
    }

    function test_side_margins(data) {
        const shell = createTemporaryObject(shellComponent, testCase);
        const page = createTemporaryObject(aboutComponent, testCase,
                                           { scope: shell.scope, width: data.width, height: 600 });
        compare(page.sideMargin, data.margin);
        const column = findChild(page, "aboutColumn");
        compare(column.x, data.margin);
        compare(column.width, data.width - 2 * data.margin);
    }

    function test_version_and_year_lines() {
        const shell = createTemporaryObject(shellComponent, testCase);
        const page = createTemporaryObject(aboutComponent, testCase, { scope: shell.scope, width: 400, height: 600 });
        const version = findChild(page, "versionLine");
        verify(version.text.startsWith("Version: "), version.text);
        verify(version.text.length > "Version: ".length);
        const notice = findChild(page, "noticeLine");
        verify(notice.text.indexOf(String(new Date().getFullYear())) >= 0, notice.text);
    }

    function test_licenses_link_pushes_the_licenses_page() {
        const shell = createTemporaryObject(shellComponent, testCase);
        shell.root.pushPage(aboutComponent, {});
        tryCompare(shell.root.navigator, "busy", false);
        const button = findChild(shell.root.navigator.currentItem, "licensesButton");
        verify(button);
        button.clicked();
        tryCompare(shell.root.navigator, "depth", 3);
        const licenses = shell.root.navigator.currentItem;
        compare(licenses.title, "Licenses");
        verify(licenses.licenses.entries.length >= 8, "licences: " + licenses.licenses.entries.length);
    }
}
