/*
 * Defines the defaulted constructors and destructors of the book and bookmark records.
 */
#include "Marrowfield/BookRecords.h"

BooksDataEntity::BooksDataEntity() = default;

BooksDataEntity::~BooksDataEntity() = default;

BookmarksEntity::BookmarksEntity() = default;

BookmarksEntity::~BookmarksEntity() = default;
