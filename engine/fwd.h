/*
 * Declares engine types by name, enough for pointers and references but not members or sizeof.
 */
#pragma once

namespace engine {
class Engine;
class Object;
class Component;
class Behaviour;
class Transform;
class Task;
class LogSink;
class KeyValueStore;
class Random;
struct Device;
struct Screen;
struct Application;
struct TimeState;
}  // namespace engine
