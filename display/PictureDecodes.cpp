#include "display/PictureDecodes.h"

#include <QMetaObject>

#include <exception>
#include <mutex>
#include <utility>

#include "ui/ErrorReport.h"

struct PictureDecodes::Mailbox {
    std::mutex lock;
    QObject* receiver;  // null once the decodes are closed

    // Queues `delivery` to run on the receiver's (the GUI) thread, unless
    // closed. Under the lock, so the receiver cannot go while it is posted;
    // a posted delivery goes with the receiver's other pending events.
    void Post(std::function<void()> delivery) {
        const std::lock_guard<std::mutex> held(lock);
        if (receiver)
            QMetaObject::invokeMethod(receiver, std::move(delivery), Qt::QueuedConnection);
    }

    void Close() {
        const std::lock_guard<std::mutex> held(lock);
        receiver = nullptr;
    }
};

PictureDecodes::PictureDecodes(Runner runner)
    : mailbox_(std::make_shared<Mailbox>()), runner_(std::move(runner)) {
    mailbox_->receiver = this;
    // One worker: the decodes finish in the order they were asked for, and
    // at most one picture's memory is being built at a time.
    pool_.setMaxThreadCount(1);
    // The worker keeps the normal priority: in the saver_run benchmark a
    // lowered one (nice, or the idle class) made more frames late, not fewer.
    if (!runner_) runner_ = [this](Task task) { pool_.start(std::move(task)); };
}

PictureDecodes::~PictureDecodes() {
    mailbox_->Close();
    pool_.clear();
    pool_.waitForDone();
}

void PictureDecodes::Decode(PictureFile file, std::function<bool()> wanted,
                            std::function<void(const QImage&)> done) {
    auto source = std::make_shared<PictureFile>(std::move(file));
    runner_([source, wanted = std::move(wanted), done = std::move(done), mailbox = mailbox_] {
        if (!wanted()) return;
        QImage picture;
        std::exception_ptr failure;
        try {
            picture = DecodePictureFile(*source);
        } catch (...) {
            failure = std::current_exception();
        }
        mailbox->Post([picture, failure, done] {
            Guarded([&] {
                if (failure) std::rethrow_exception(failure);
                done(picture);
            });
        });
    });
}

void PictureDecodes::Discard(QImage picture) {
    if (picture.isNull()) return;
    runner_([picture]() mutable { picture = QImage(); });
}
