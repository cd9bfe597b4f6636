// Single<T>: a plain process-wide singleton, made on the first GetInstance()
// with T's default constructor and forgotten (destroyed) by DestroyInstance(),
// after which the next GetInstance() makes a new one. BaseManager<T> is the
// manager base on top of it, with IManager as its interface. Unlike the
// scene-persistent MonoSingleton, nothing here belongs to an engine: an
// instance outlives engines until it is destroyed. Main thread only.
#pragma once
#include <any>
#include <memory>
#include <string>
#include <vector>

// The arguments a manager's Init takes.
using ManagerParams = std::vector<std::any>;

class IManager {
 public:
  virtual ~IManager() = default;
  virtual bool Init(const ManagerParams& pParas) = 0;
  virtual void Update(float SecTime) = 0;
  virtual void Destroy() = 0;
};

template <class T>
class Single {
 public:
  static T* GetInstance() {
    if (!m_instance) m_instance = std::make_unique<T>();
    return m_instance.get();
  }
  static void DestroyInstance() {
    // Moved out first, so that T's destructor sees no instance.
    std::unique_ptr<T> gone = std::move(m_instance);
  }
  static bool HasInstance() { return m_instance != nullptr; }

 protected:
  static inline std::unique_ptr<T> m_instance;
};

template <class T>
class BaseManager : public Single<T>, public IManager {
 public:
  // Runs InitEvent once; true whether or not it ran now.
  bool Init(const ManagerParams& pParas) override {
    if (m_IsInit) return true;
    InitEvent(pParas);
    m_IsInit = true;
    return true;
  }
  virtual void InitEvent(const ManagerParams& /*pParas*/) {}
  void Update(float /*SecTime*/) override {}
  virtual bool Exit() { return true; }
  virtual bool CheckIsInit() { return m_IsInit; }
  virtual void ParseText(const std::string& /*textName*/) {}
  virtual std::string Serialize() { return {}; }
  virtual void DeSerialize(const std::string& /*data*/) {}
  // Forgets the instance: `this` is gone when it returns.
  void Destroy() override { Single<T>::DestroyInstance(); }

 protected:
  bool m_IsInit = false;
};
