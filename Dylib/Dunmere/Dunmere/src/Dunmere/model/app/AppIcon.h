#pragma once
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

// An application's icon file and picture: given outright, or found and read
// on first use. Copies share what was found, so a listing of hundreds of
// applications makes or decodes no icon until a row first shows one.
class AppIcon {
public:
    using PathFinder = std::function<QString()>;
    using ImageReader = std::function<QImage(const QString& path)>;

    AppIcon() = default;
    using ImageMaker = std::function<QImage()>;

    static AppIcon found(PathFinder findPath, ImageReader readImage);
    // The picture made on its own, without finding (or making) the file.
    static AppIcon foundApart(PathFinder findPath, ImageMaker makeImage);

    QString path() const;
    QImage image() const;
    // A given path or picture replaces the one that would be found.
    void setPath(const QString& v);
    void setImage(const QImage& v);

private:
    struct Source;
    std::shared_ptr<Source> m_source;
    bool m_pathGiven = true;
    bool m_imageGiven = true;
    QString m_path;
    QImage m_image;
};
