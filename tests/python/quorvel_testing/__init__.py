"""What the tests and benchmarks that drive a real window or browser share: a display of their
own (display), the page's server (page_server) and one layer per browser engine (browser)."""
