import QtQuick
import QtQuick.Window
import QtTest
import Ostrel

// The docked window's inner edge dragged, in a window of its own at the screen's right or left
// edge: the width follows the pointer within 280 to 650 with the outer edge kept, a drag that
// the program sees only at its release still counts, and the pointer moving on after the
// release changes nothing.
TestCase {
    id: testCase
    name: "WindowResizeHandle"
    when: windowShown

    Component {
        id: windowComponent
        Window {
            id: docked
            property alias handle: resizeHandle
            flags: Qt.Window | Qt.FramelessWindowHint
            width: 400
            height: 600
            visible: true
            WindowResizeHandle {
                id: resizeHandle
                window: docked
            }
        }
    }

    // moved: the pointer's way on the screen (negative: to the left); direct: the press and
    // the release only, with no motion between them.
    function test_drag_data() {
        return [
            { tag: "wider by the drag", right: true, moved: -150, width: 550 },
            { tag: "narrower by the drag", right: true, moved: 60, width: 340 },
            { tag: "no wider than 650", right: true, moved: -400, width: 650 },
            { tag: "no narrower than 280", right: true, moved: 300, width: 280 },
            { tag: "a click: no change", right: true, moved: 0, width: 400 },
            { tag: "seen only at the release", right: true, moved: -120, width: 520, direct: true },
            { tag: "docked left: wider to the right", right: false, moved: 150, width: 550 },
            { tag: "docked left: no narrower than 280", right: false, moved: -300, width: 280 },
        ];
    }
    function test_drag(data) {
        const w = createTemporaryObject(windowComponent, testCase);
        verify(w);
        const left = w.screen.virtualX;
        const right = left + w.screen.width;
        w.x = data.right ? right - 400 : left;
        w.y = w.screen.virtualY;
        tryVerify(() => w.active || w.visibility !== Window.Hidden);
        waitForRendering(w.contentItem);
        compare(w.handle.outerEdgeRight, data.right);

        const y = 100;
        const pressedAt = w.x + w.handle.x + 3;
        mousePress(w.contentItem, pressedAt - w.x, y);
        verify(w.handle.dragging);
        // Each event at the same place on the screen, in the window's coordinates of the moment.
        const to = pressedAt + data.moved;
        if (!data.direct)
            mouseMove(w.contentItem, to - w.x, y);
        mouseRelease(w.contentItem, to - w.x, y);
        verify(!w.handle.dragging);
        tryCompare(w, "width", data.width);
        if (data.right)
            compare(w.x + w.width, right);
        else
            compare(w.x, left);

        // The pointer moving on after the release leaves the width.
        mouseMove(w.contentItem, to - w.x + (data.right ? -40 : 40), y);
        wait(50);
        compare(w.width, data.width);
    }
}
