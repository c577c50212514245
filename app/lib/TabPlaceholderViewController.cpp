#include "app/lib/TabPlaceholderViewController.h"

TabPlaceholderViewController::TabPlaceholderViewController(const QString &title)
{
    setTitle(title);
}
