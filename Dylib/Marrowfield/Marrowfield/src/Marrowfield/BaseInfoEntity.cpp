/*
 * Defines the constructor and the destructor, both with default behaviour.
 */
#include "Marrowfield/BaseInfoEntity.h"

BaseInfoEntity::BaseInfoEntity() = default;

BaseInfoEntity::~BaseInfoEntity() = default;
