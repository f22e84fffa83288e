#pragma once

#include "PrinterPage.h"

namespace pelmora {

// The print job of a run: its header, its entries, and sending or discarding it.
class PrintJob {
public:
    explicit PrintJob(PrintDevice &device);

    // Title and "Good Luck !!!" 1440 twips in from the left and the top, then an empty line.
    void begin();
    // One game's entry, then an empty line.
    void addEntry(const PrintedEntry &entry);
    // Sends the open document to the printer as one job and waits for the outcome; with no open
    // document it sends nothing.
    PrintOutcome send();
    // The same for the window, which keeps answering meanwhile: `done` is called with the outcome
    // once the document has been handed over or could not be; a send while the document is on its
    // way does nothing.
    void send(PrintStepDone done);
    // Throws the open document away, if there is one: nothing of it is printed.
    void discard();
    // The program ends: a document not sent is thrown away; one on its way is left to the
    // device, which finishes the Print if it can.
    void leave();

    bool hasOpenDocument() const;
    bool isBeingSent() const;
    // How the user is asked for a password the printer wants (on the window's thread).
    void askForPasswordsWith(PasswordPrompt prompt);
    // Loads the print system ahead of the first run, so that the run does not wait on it.
    void prepare();

private:
    PrinterPage m_page;
};

} // namespace pelmora
