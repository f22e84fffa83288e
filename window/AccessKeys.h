#pragma once

class QWidget;

namespace pelmora {

// Makes the access keys of the buttons `root` holds, now and when it shows, do what their button
// does in the key's own event, so that a key typed right after always meets the state the first key
// made; the button then shows itself pressed for a moment. A key that two enabled buttons share
// only moves the focus between them, as before. In a message box, the access key's letter alone
// acts the same way. Mouse clicks and Space on a focused button are left as they are.
void makeAccessKeysActAtOnce(QWidget &root);

} // namespace pelmora
