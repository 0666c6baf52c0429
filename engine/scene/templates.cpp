/*
 * Makes the template scene on the first call and returns that same one afterwards.
 */
#include "engine/scene/templates.h"

namespace engine {

Scene& TemplateStore() {
  static Scene store("templates", -1, Scene::Kind::Templates);
  return store;
}

}  // namespace engine
