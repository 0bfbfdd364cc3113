import QtQuick
import QtQuick.Window
import QtTest
import Ostrel

// The docked window's inner edge dragged, in a window of its own at the screen's right edge on
// a display without a window manager (so the handle makes the drag itself): the width follows
// the pointer within 280 to 650 with the outer edge kept, and the pointer moving on after the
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

    function test_drag_data() {
        return [
            { tag: "wider by the drag", moved: -150, width: 550 },
            { tag: "narrower by the drag", moved: 60, width: 340 },
            { tag: "no wider than 650", moved: -400, width: 650 },
            { tag: "no narrower than 280", moved: 300, width: 280 },
            { tag: "a click: no change", moved: 0, width: 400 },
        ];
    }
    function test_drag(data) {
        const w = createTemporaryObject(windowComponent, testCase);
        verify(w);
        const outer = w.screen.virtualX + w.screen.width;
        w.x = outer - 400;
        w.y = w.screen.virtualY;
        tryVerify(() => w.active || w.visibility !== Window.Hidden);
        waitForRendering(w.contentItem);
        verify(w.handle.dockedRight);

        const y = 100;
        const pressedAt = w.x + 3;
        mousePress(w.handle, 3, y);
        // The handle decides who drags once the press is handled.
        wait(0);
        // Each event at the same place on the screen, in the window's coordinates of the moment.
        const to = pressedAt + data.moved;
        mouseMove(w.handle, to - w.x, y);
        mouseRelease(w.handle, to - w.x, y);
        tryCompare(w, "width", data.width);
        compare(w.x + w.width, outer);

        // The pointer moving on after the release leaves the width.
        mouseMove(w.handle, to - w.x - 40, y);
        wait(50);
        compare(w.width, data.width);
    }
}
