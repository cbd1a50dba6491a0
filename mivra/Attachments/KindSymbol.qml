import QtQuick
import Mivra.UI

// The symbol of a file's kind in the kind's tint ("red", "blue", "purple", "pink", "orange" or
// "secondary", as FileKind names them).
Symbol {
    id: root

    property string tone: "secondary"

    color: {
        switch (root.tone) {
        case "red": return Theme.red
        case "blue": return Theme.blue
        case "purple": return Theme.purple
        case "pink": return Theme.dark ? "#ff375f" : "#ff2d55"
        case "orange": return Theme.orange
        }
        return Theme.secondaryText
    }
}
