/*
 * Makes broken login items as shared AppEntity pointers, through the factory entityClass()
 * returns.
 */
#include "Dunmere/model/app/BrokenLoginItem.h"

BrokenLoginItem::BrokenLoginItem() = default;

BrokenLoginItem::~BrokenLoginItem() = default;

std::shared_ptr<AppEntity> BrokenLoginItem::create() { return std::make_shared<BrokenLoginItem>(); }
