#pragma once

#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include <memory>

class QWebEngineProfile;
class QWebEngineUrlRequestInterceptor;

// The light viewer's pages, which run outside the engine's sandbox: a page is shown at an address of
// this scheme and served from its own folder, and the viewer loads nothing else. So a page reads no
// other file (the engine refuses it file addresses) and reaches nothing off this computer, not even
// through a link the user clicks; its style and pictures in its folder come as it links them.
class PageFolderScheme : public QWebEngineUrlSchemeHandler {
public:
    static constexpr char kScheme[] = "vesmora-pages";

    // Before the application is made.
    static void registerScheme();

    // Serves the pages of the profile's views, and lets them load nothing else.
    explicit PageFolderScheme(QWebEngineProfile* profile);
    ~PageFolderScheme() override;

    // Where a page file is shown, with its query and fragment; its folder becomes the one served. Any
    // other address stays as it is, and is refused.
    QUrl addressOf(const QUrl& file);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    std::unique_ptr<QWebEngineUrlRequestInterceptor> m_pagesOnly;
    QString m_folder;
};
