#pragma once

#include <QPixmap>

inline constexpr int topicPictureSize = 16;

// The built-in picture with this number (1 to 6, see TopicImage), 16 × 16; a transparent
// one for any other number.
QPixmap drawTopicPicture(int index);
