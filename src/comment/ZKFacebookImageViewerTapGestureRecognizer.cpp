#include "comment/ZKFacebookImageViewerTapGestureRecognizer.h"

#include <QObject>

ZKFacebookImageViewerTapGestureRecognizer::ZKFacebookImageViewerTapGestureRecognizer(Action action)
    : ui::TapGestureRecognizer(std::move(action))
{
}

ZKFacebookImageViewerTapGestureRecognizer::~ZKFacebookImageViewerTapGestureRecognizer() = default;

ZKFacebookImageViewerDatasource *ZKFacebookImageViewerTapGestureRecognizer::imageDatasource() const
{
    if (m_datasourceIsObject && !m_datasourceObject)
        return nullptr;
    return m_datasource;
}

void ZKFacebookImageViewerTapGestureRecognizer::setImageDatasource(ZKFacebookImageViewerDatasource *datasource)
{
    m_datasource = datasource;
    QObject *object = dynamic_cast<QObject *>(datasource);
    m_datasourceIsObject = object != nullptr;
    m_datasourceObject = object;
}
