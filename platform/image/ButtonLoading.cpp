#include "image/ButtonLoading.h"

#include "image/ImageLoader.h"
#include "image/ViewLoads.h"

#include "ui/controls/Button.h"

#include <QPointer>

namespace img::ButtonLoading {

namespace {

enum class Part { Image, Background };

QString slotFor(Part part, ui::ControlStates state)
{
    return (part == Part::Image ? QStringLiteral("image.%1") : QStringLiteral("background.%1")).arg(state);
}

void show(ui::Button *button, Part part, ui::ControlStates state, const ui::Image &image)
{
    if (part == Part::Image)
        button->setImage(image, state);
    else
        button->setBackgroundImage(image, state);
}

void load(ui::Button *button, Part part, const QUrl &url, ui::ControlStates state, const ui::Image &placeholder,
          LoadOptions options, LoadCompletion completion)
{
    if (!button)
        return;
    const QString slot = slotFor(part, state);
    ViewLoads::discard(button, slot);
    show(button, part, state, placeholder);
    QPointer<ui::Button> guard(button);
    const LoadHandle handle = ImageLoader::shared()->load(
        url, options, {}, [guard, part, state, completion](const LoadResult &result) {
            if (!guard)
                return;
            if (!result.image.isNull())
                show(guard, part, state, result.image);
            if (completion)
                completion(result);
        });
    ViewLoads::replace(button, slot, handle);
}

} // namespace

void setImageWithURL(ui::Button *button, const QUrl &url, ui::ControlStates state, const ui::Image &placeholder,
                     LoadOptions options, LoadCompletion completion)
{
    load(button, Part::Image, url, state, placeholder, options, std::move(completion));
}

void setBackgroundImageWithURL(ui::Button *button, const QUrl &url, ui::ControlStates state,
                               const ui::Image &placeholder, LoadOptions options, LoadCompletion completion)
{
    load(button, Part::Background, url, state, placeholder, options, std::move(completion));
}

void cancelImageLoad(ui::Button *button, ui::ControlStates state)
{
    ViewLoads::discard(button, slotFor(Part::Image, state));
}

void cancelBackgroundImageLoad(ui::Button *button, ui::ControlStates state)
{
    ViewLoads::discard(button, slotFor(Part::Background, state));
}

} // namespace img::ButtonLoading
