// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the view's camera is and which way a pixel looks, in the models'
// own (view) axes: the inverse of the view's modelview, a move back by the
// pan and distance after turning by rotationX about x, then rotationY about
// y. No OpenGL, so the tool and the tests work it out as the window does.

struct camera_pose_t {
  float rotationX = 0, rotationY = 0;  // degrees
  float panX = 0, panY = 0, distance = 0;
};

// The eye's position.
void camera_eye(const camera_pose_t& pose, float eye[3]);

// The ray through the middle of pixel (x, y) (y down) of a width x height
// picture drawn with VIEW_FIELD_OF_VIEW: from the eye, direction not of
// unit length. False for an empty picture.
bool camera_pixel_ray(const camera_pose_t& pose, int width, int height, float x, float y, float origin[3],
                      float direction[3]);
