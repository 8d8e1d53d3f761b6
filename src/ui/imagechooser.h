#pragma once

#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <memory>
#include <vector>

class QListWidget;
struct ThumbnailBatch;

// The small window that lists the files of the picture folder, each with a thumbnail,
// so the user can pick the picture a diary page links to. A double-click on a file
// chooses it and closes the window; any other way of closing chooses nothing.
//
// The list is filled at once with every file and a generic file icon; thumbnails are
// decoded at icon size on worker threads and replace the icons as they arrive, so a
// folder of camera photos opens without waiting and without holding a full picture.
class ImageChooser : public QDialog {
    Q_OBJECT
public:
    // Item data: the item's key ("ListItem" + row) and its icon's key ("img" + row),
    // rows counted from 0.
    static constexpr int ItemKeyRole = Qt::UserRole + 1;
    static constexpr int IconKeyRole = Qt::UserRole + 2;
    // Thumbnails fit in this square and are never enlarged.
    static constexpr QSize ThumbnailSize{64, 64};

    // Lists the plain files of `folder` (no subfolders, no hidden files) in QDir::Name
    // order: case-sensitive, by UTF-16 code unit, so "B.jpg" comes before "a.jpg".
    explicit ImageChooser(const QString& folder, QWidget* parent = nullptr);
    // Stops the thumbnail work and waits for the decodes already running (at most one
    // per worker thread).
    ~ImageChooser() override;

    // The file name (without folder) that was double-clicked; empty when the window
    // was closed any other way.
    QString chosenFile() const { return m_chosenFile; }

    // True while files remain to be tried and worker threads are still at it. Closing
    // the window stops the work; showing it again resumes it.
    bool thumbnailsPending() const;

    void done(int result) override;

signals:
    // Every file has been tried: pictures have their thumbnails, the others keep the
    // generic icon. Also sent, once the event loop runs, for a folder without files.
    void thumbnailsFinished();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startThumbnails();
    void stopThumbnails();
    void thumbnailLoaded(int row, const QImage& image);
    void workerFinished();

    QString m_folder;
    QListWidget* m_list = nullptr;
    QIcon m_fileIcon;
    QString m_chosenFile;

    std::vector<bool> m_tried; // per row: a thumbnail was attempted and the result is in
    int m_triedCount = 0;
    int m_activeWorkers = 0; // workers whose last message has not arrived yet
    std::shared_ptr<ThumbnailBatch> m_batch;
    // Our own pool, so the destructor waits only for our decodes and a folder of photos
    // never crowds other users of the global pool.
    QThreadPool m_pool;
};
