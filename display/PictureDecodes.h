#pragma once
// Reads and decodes opened picture files away from the GUI thread, so that a photograph of
// many megapixels does not hold up the saver's frames, and hands every
// result back on the GUI thread between two events.
#include <QImage>
#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>

#include "pictures/PictureLoader.h"

class PictureDecodes : public QObject {
public:
    using Task = std::function<void()>;
    // Runs a task on some thread other than the GUI thread.
    using Runner = std::function<void(Task task)>;

    // Made on the GUI thread. Without a runner the decodes run one after
    // another on one worker thread of this object's own; a test hands in a
    // runner that keeps the tasks and runs them when it chooses.
    explicit PictureDecodes(Runner runner = {});
    // Drops the decodes not yet begun and waits for the one under way (a
    // single decode); no result is handed back after this.
    ~PictureDecodes() override;

    // Reads and decodes `file` off the GUI thread, unless `wanted`, asked on the
    // worker when the decode's turn comes, says it is no longer wanted.
    // Later, on the GUI thread, `done` gets the picture, or the decoder's
    // failure goes to the default error report, as a failed load on the GUI
    // thread would. Neither happens once this object is gone.
    void Decode(PictureFile file, std::function<bool()> wanted,
                std::function<void(const QImage& picture)> done);

    // Lets go of a picture off the GUI thread: giving back the memory of a
    // large one takes milliseconds a frame cannot spare.
    void Discard(QImage picture);

private:
    // Where the workers hand their results; shared with the tasks, so a task
    // that ends after this object finds it closed.
    struct Mailbox;

    std::shared_ptr<Mailbox> mailbox_;
    Runner runner_;
    QThreadPool pool_;
};
