/*
 * Passes the tap action on to the base recogniser and keeps the data source in a weak delegate, so
 * the getter returns whatever that delegate holds when asked.
 */
#include "comment/ZKFacebookImageViewerTapGestureRecognizer.h"

ZKFacebookImageViewerTapGestureRecognizer::ZKFacebookImageViewerTapGestureRecognizer(Action action)
    : ui::TapGestureRecognizer(std::move(action))
{
}

ZKFacebookImageViewerTapGestureRecognizer::~ZKFacebookImageViewerTapGestureRecognizer() = default;

ZKFacebookImageViewerDatasource *ZKFacebookImageViewerTapGestureRecognizer::imageDatasource() const
{
    return m_datasource.get();
}

void ZKFacebookImageViewerTapGestureRecognizer::setImageDatasource(ZKFacebookImageViewerDatasource *datasource)
{
    m_datasource.set(datasource);
}
